#pragma once
// An event loop on a virtual clock: waiting moves the clock straight to the next timer or
// deadline, so tests of shows and transitions lasting seconds run in milliseconds and always
// in the same order. Post is thread-safe; everything else belongs to the loop's thread.
#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>

#include "platform/EventLoop.h"
#include "platform/TimerQueue.h"

namespace morvale {

class VirtualEventLoop : public EventLoop {
 public:
  explicit VirtualEventLoop(std::int64_t startMs = 0) : now_(startMs) {}

  std::int64_t NowMs() override { return now_.load(); }
  // Runs posted calls and due timers, including those they add for now, until none is left.
  void ProcessPendingEvents() override;
  // Returns at once when a call is posted or a timer is due; otherwise moves the clock to the
  // next timer or the deadline, whichever comes first.
  void WaitForEventOrDeadline(std::int64_t deadlineMs) override;
  // Serves events, moving the clock from timer to timer, until Quit; also returns when nothing
  // is left that could ever happen (no timer, nothing posted).
  void Run() override;
  void Quit() override { quit_ = true; }
  TimerId CallAfter(std::int64_t delayMs, std::function<void()> fn) override;
  void Cancel(TimerId id) override;
  void Post(std::function<void()> fn) override;

  // Serves every event up to NowMs() + ms, moving the clock to each timer in turn; the clock
  // ends at NowMs() + ms.
  void AdvanceBy(std::int64_t ms);
  std::size_t PendingTimers() const;

 private:
  // Takes the next call that is ready now, if any.
  bool TakeReady(std::function<void()>& fn);
  std::optional<std::int64_t> NextDue() const;

  std::atomic<std::int64_t> now_;
  std::atomic<bool> quit_{false};
  mutable std::mutex mutex_;
  std::deque<std::function<void()>> posted_;
  TimerQueue timers_;
};

}  // namespace morvale
