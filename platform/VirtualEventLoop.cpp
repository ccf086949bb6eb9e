/*
 * A simulated event loop whose clock moves only when asked: instead of sleeping, now_ jumps to the
 * next timer's due time. Posted calls run before any timer, and timers run in due-time then id
 * order from a map keyed by (due, id), with dueOf_ giving each id's key for Cancel. The queues are
 * touched only under mutex_, but callbacks run with it released, so they may post, schedule or
 * cancel.
 */
#include "platform/VirtualEventLoop.h"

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
  if (!timers_.empty() && timers_.begin()->first.first <= now_.load()) {
    auto it = timers_.begin();
    fn = std::move(it->second);
    dueOf_.erase(it->first.second);
    timers_.erase(it);
    return true;
  }
  return false;
}

bool VirtualEventLoop::NextDue(std::int64_t& due) const {
  std::lock_guard lock(mutex_);
  if (timers_.empty()) return false;
  due = timers_.begin()->first.first;
  return true;
}

void VirtualEventLoop::ProcessPendingEvents() {
  std::function<void()> fn;
  while (TakeReady(fn)) {
    fn();
    // Resetting here destroys the finished callable and its captures outside the lock, rather than
    // during the next move inside TakeReady.
    fn = nullptr;
  }
}

void VirtualEventLoop::WaitForEventOrDeadline(std::int64_t deadlineMs) {
  std::int64_t due = std::numeric_limits<std::int64_t>::max();
  {
    std::lock_guard lock(mutex_);
    if (!posted_.empty()) return;
    if (!timers_.empty()) due = timers_.begin()->first.first;
  }
  const std::int64_t target = std::min(due, deadlineMs);
  // Time never goes back. For example, with now at 100, a timer at 250 and a deadline of 400, now
  // becomes 250.
  if (target > now_.load()) now_ = target;
}

void VirtualEventLoop::Run() {
  while (!quit_) {
    ProcessPendingEvents();
    if (quit_) break;
    std::int64_t due;
    bool anythingPosted;
    {
      std::lock_guard lock(mutex_);
      anythingPosted = !posted_.empty();
    }
    if (anythingPosted) continue;
    // With nothing posted and no timer left, nothing could ever run, so Run returns instead of
    // waiting.
    if (!NextDue(due)) break;
    WaitForEventOrDeadline(due);
  }
  quit_ = false;
}

EventLoop::TimerId VirtualEventLoop::CallAfter(std::int64_t delayMs, std::function<void()> fn) {
  std::lock_guard lock(mutex_);
  const TimerId id = nextId_++;
  // Negative delays count as zero, so no timer is due before now.
  const std::int64_t due = now_.load() + std::max<std::int64_t>(delayMs, 0);
  timers_.emplace(std::make_pair(due, id), std::move(fn));
  dueOf_.emplace(id, due);
  return id;
}

void VirtualEventLoop::Cancel(TimerId id) {
  std::lock_guard lock(mutex_);
  auto it = dueOf_.find(id);
  if (it == dueOf_.end()) return;
  timers_.erase(std::make_pair(it->second, id));
  dueOf_.erase(it);
}

void VirtualEventLoop::Post(std::function<void()> fn) {
  std::lock_guard lock(mutex_);
  posted_.push_back(std::move(fn));
}

void VirtualEventLoop::AdvanceBy(std::int64_t ms) {
  const std::int64_t end = now_.load() + ms;
  for (;;) {
    ProcessPendingEvents();
    std::int64_t due;
    // Steps now_ to each due time inside the window in turn, so timers set by earlier callbacks
    // still run at their own time. For example, from 0, AdvanceBy(100) with timers at 30 and 60
    // runs them at 30 and 60, then sets now to 100.
    if (!NextDue(due) || due > end) break;
    if (due > now_.load()) now_ = due;
  }
  if (end > now_.load()) now_ = end;
  ProcessPendingEvents();
}

std::size_t VirtualEventLoop::PendingTimers() const {
  std::lock_guard lock(mutex_);
  return timers_.size();
}

}  // namespace morvale
