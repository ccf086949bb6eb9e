#pragma once
// The program's event loop on Windows: the thread's message queue, with the timers kept in the
// shared timer queue and a wait for a message or the next deadline. Calls posted from other
// threads wake the wait through a message-only window.
#include "backends/win32/Win32.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>

#include "platform/EventLoop.h"
#include "platform/TimerQueue.h"

namespace morvale {

class Win32EventLoop final : public EventLoop {
 public:
  Win32EventLoop();
  ~Win32EventLoop() override;
  Win32EventLoop(const Win32EventLoop&) = delete;
  Win32EventLoop& operator=(const Win32EventLoop&) = delete;

  std::int64_t NowMs() override;
  void ProcessPendingEvents() override;
  void WaitForEventOrDeadline(std::int64_t deadlineMs) override;
  void Run() override;
  void Quit() override;
  TimerId CallAfter(std::int64_t delayMs, std::function<void()> fn) override;
  void Cancel(TimerId id) override;
  void Post(std::function<void()> fn) override;

  // A program's own keyboard handling (accelerators, moving between controls), given each
  // message before it is dispatched; true: handled, not dispatched.
  std::function<bool(MSG&)> PreTranslate;

 private:
  void RunDueTimers();
  void RunPosted();
  // Blocks until a message arrives or the clock reaches deadlineMs (or the next timer).
  void Wait(std::int64_t deadlineMs);

  LARGE_INTEGER frequency_{};
  HWND wake_ = nullptr;
  bool quit_ = false;
  TimerQueue timers_;
  std::mutex postedMutex_;
  std::deque<std::function<void()>> posted_;
};

}  // namespace morvale
