#pragma once
// The injected event loop and clock. The GLib loop runs the program; the virtual-time loop
// runs the tests, so a show of many seconds is tested in milliseconds.
#include <cstdint>
#include <functional>

namespace morvale {

class EventLoop {
 public:
  using TimerId = std::uint64_t;
  virtual ~EventLoop() = default;

  // Monotonic milliseconds.
  virtual std::int64_t NowMs() = 0;

  // Serves every event already pending (timers due, input, repaints), then returns.
  virtual void ProcessPendingEvents() = 0;
  // Blocks until an event is pending or the clock reaches deadlineMs, whichever comes first.
  virtual void WaitForEventOrDeadline(std::int64_t deadlineMs) = 0;

  // Runs until Quit.
  virtual void Run() = 0;
  virtual void Quit() = 0;

  // One-shot call at NowMs() + delayMs on the loop's thread. Cancel of a fired or unknown id is
  // harmless.
  virtual TimerId CallAfter(std::int64_t delayMs, std::function<void()> fn) = 0;
  virtual void Cancel(TimerId id) = 0;

  // Thread-safe: runs fn on the loop's thread as soon as it serves events.
  virtual void Post(std::function<void()> fn) = 0;
};

// A repeating millisecond timer on an event loop, like the form framework's: an interval of 0
// keeps it from firing; changing Interval or Enabled restarts the count.
class Timer {
 public:
  explicit Timer(EventLoop& loop) : loop_(loop) {}
  ~Timer() { Disarm(); }
  Timer(const Timer&) = delete;
  Timer& operator=(const Timer&) = delete;

  void SetInterval(int ms) { interval_ = ms; Rearm(); }
  int Interval() const { return interval_; }
  void SetEnabled(bool on) { enabled_ = on; Rearm(); }
  bool Enabled() const { return enabled_; }

  std::function<void()> OnTimer;

 private:
  void Rearm() {
    Disarm();
    if (!enabled_ || interval_ <= 0) return;
    pending_ = loop_.CallAfter(interval_, [this] {
      pending_ = 0;
      Rearm();  // next tick counts from this one
      if (OnTimer) OnTimer();
    });
  }
  void Disarm() {
    if (pending_) loop_.Cancel(pending_);
    pending_ = 0;
  }

  EventLoop& loop_;
  int interval_ = 1000;
  bool enabled_ = true;
  EventLoop::TimerId pending_ = 0;
};

}  // namespace morvale
