#include "backends/win32/Win32EventLoop.h"

#include <mmsystem.h>

#include <algorithm>
#include <limits>
#include <stdexcept>
#include <utility>

#include "backends/win32/WindowClass.h"

namespace morvale {
namespace {

constexpr wchar_t kWakeClass[] = L"MorvaleSaverWake";
constexpr UINT kWakeMessage = WM_APP + 1;
// Waits of the transitions are tens of milliseconds; the default 15.6 ms tick would stretch them.
constexpr UINT kTimerResolutionMs = 1;

}  // namespace

Win32EventLoop::Win32EventLoop() {
  QueryPerformanceFrequency(&frequency_);
  wake_ = CreateMessageWindow(kWakeClass);
  if (!wake_) throw std::runtime_error("cannot create the event loop's message window");
  timeBeginPeriod(kTimerResolutionMs);
}

Win32EventLoop::~Win32EventLoop() {
  timeEndPeriod(kTimerResolutionMs);
  DestroyWindow(wake_);
}

std::int64_t Win32EventLoop::NowMs() {
  LARGE_INTEGER counter;
  QueryPerformanceCounter(&counter);
  const std::int64_t f = frequency_.QuadPart;
  // Split so that the product cannot overflow however long the machine has run.
  return counter.QuadPart / f * 1000 + counter.QuadPart % f * 1000 / f;
}

void Win32EventLoop::RunDueTimers() {
  // Only what was due when the pass began: a timer that re-arms itself for now waits for the
  // next pass, after the messages have had their turn.
  const std::int64_t now = NowMs();
  std::size_t budget = timers_.Size();
  std::function<void()> fn;
  while (budget-- > 0 && timers_.TakeDue(now, fn)) {
    std::function<void()> call = std::move(fn);
    call();
  }
}

void Win32EventLoop::RunPosted() {
  std::deque<std::function<void()>> ready;
  {
    std::lock_guard<std::mutex> lock(postedMutex_);
    ready.swap(posted_);
  }
  for (auto& fn : ready) fn();
}

void Win32EventLoop::ProcessPendingEvents() {
  RunPosted();
  RunDueTimers();
  // Bounded, so that a flood of messages cannot hold the caller for ever.
  MSG msg;
  for (int i = 0; i < 1000 && PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE); ++i) {
    if (msg.message == WM_QUIT) {
      quit_ = true;
      break;
    }
    if (PreTranslate && PreTranslate(msg)) continue;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

void Win32EventLoop::Wait(std::int64_t deadlineMs) {
  if (const auto due = timers_.NextDue()) deadlineMs = std::min(deadlineMs, *due);
  const std::int64_t left = deadlineMs - NowMs();
  if (left <= 0) return;
  {
    std::lock_guard<std::mutex> lock(postedMutex_);
    if (!posted_.empty()) return;
  }
  const DWORD timeout = DWORD(std::min<std::int64_t>(left, std::numeric_limits<DWORD>::max() - 1));
  MsgWaitForMultipleObjectsEx(0, nullptr, timeout, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
}

void Win32EventLoop::WaitForEventOrDeadline(std::int64_t deadlineMs) { Wait(deadlineMs); }

void Win32EventLoop::Run() {
  while (!quit_) {
    ProcessPendingEvents();
    if (quit_) break;
    Wait(std::numeric_limits<std::int64_t>::max());
  }
  quit_ = false;
}

void Win32EventLoop::Quit() {
  quit_ = true;
  PostMessageW(wake_, kWakeMessage, 0, 0);
}

EventLoop::TimerId Win32EventLoop::CallAfter(std::int64_t delayMs, std::function<void()> fn) {
  return timers_.Add(NowMs() + std::max<std::int64_t>(delayMs, 0), std::move(fn));
}

void Win32EventLoop::Cancel(TimerId id) { timers_.Cancel(id); }

void Win32EventLoop::Post(std::function<void()> fn) {
  {
    std::lock_guard<std::mutex> lock(postedMutex_);
    posted_.push_back(std::move(fn));
  }
  PostMessageW(wake_, kWakeMessage, 0, 0);
}

}  // namespace morvale
