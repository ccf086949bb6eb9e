/*
 * Serves posted calls and timers on a clock that only the loop moves. Posted calls always run
 * before timers, and a timer runs only once the clock has reached it; waiting jumps the clock
 * forward instead of sleeping. The mutex guards the queue and the timers, but each call runs after
 * it is taken out and the lock is released, so calls may post or add timers.
 */
#include "tests/support/VirtualEventLoop.h"

#include <algorithm>
#include <limits>

namespace morvale {

bool VirtualEventLoop::TakeReady(std::function<void()>& fn) {
  std::lock_guard lock(mutex_);
  if (!posted_.empty()) {
    fn = std::move(posted_.front());
    posted_.pop_front();
    return true;
  }
  // Timers are checked against the clock as it stands now.
  return timers_.TakeDue(now_.load(), fn);
}

std::optional<std::int64_t> VirtualEventLoop::NextDue() const {
  std::lock_guard lock(mutex_);
  return timers_.NextDue();
}

void VirtualEventLoop::ProcessPendingEvents() {
  std::function<void()> fn;
  while (TakeReady(fn)) {
    fn();
    // Clearing fn frees what the finished call captured before the next one is taken.
    fn = nullptr;
  }
}

void VirtualEventLoop::WaitForEventOrDeadline(std::int64_t deadlineMs) {
  std::int64_t target = deadlineMs;
  {
    std::lock_guard lock(mutex_);
    // A posted call returns at once, without moving the clock.
    if (!posted_.empty()) return;
    if (auto due = timers_.NextDue()) target = std::min(target, *due);
  }
  // The clock never moves backwards, even for a deadline already past.
  if (target > now_.load()) now_ = target;
}

void VirtualEventLoop::Run() {
  while (!quit_) {
    ProcessPendingEvents();
    if (quit_) break;
    bool anythingPosted;
    {
      std::lock_guard lock(mutex_);
      anythingPosted = !posted_.empty();
    }
    if (anythingPosted) continue;
    const auto due = NextDue();
    if (!due) break;
    WaitForEventOrDeadline(*due);
  }
  // Quit is reset so Run can be entered again later.
  quit_ = false;
}

EventLoop::TimerId VirtualEventLoop::CallAfter(std::int64_t delayMs, std::function<void()> fn) {
  std::lock_guard lock(mutex_);
  // A negative delay counts as zero, making the timer due now.
  return timers_.Add(now_.load() + std::max<std::int64_t>(delayMs, 0), std::move(fn));
}

void VirtualEventLoop::Cancel(TimerId id) {
  std::lock_guard lock(mutex_);
  timers_.Cancel(id);
}

void VirtualEventLoop::Post(std::function<void()> fn) {
  std::lock_guard lock(mutex_);
  posted_.push_back(std::move(fn));
}

void VirtualEventLoop::AdvanceBy(std::int64_t ms) {
  // With the clock at 0 and timers at 30 and 80, AdvanceBy(50) runs the first at 30, leaves the
  // second pending and stops the clock at 50.
  const std::int64_t end = now_.load() + ms;
  for (;;) {
    ProcessPendingEvents();
    const auto due = NextDue();
    if (!due || *due > end) break;
    if (*due > now_.load()) now_ = *due;
  }
  if (end > now_.load()) now_ = end;
  // Calls posted or timers made due by the final clock move are served before returning.
  ProcessPendingEvents();
}

std::size_t VirtualEventLoop::PendingTimers() const {
  std::lock_guard lock(mutex_);
  return timers_.Size();
}

}  // namespace morvale
