/*
 * Turns console control events into calls of onEvent on the thread that created the watch. The
 * system's handler thread posts a private message to a message-only window, and that window's
 * procedure runs the callback. The handler then blocks on the finished_ event, which the
 * destructor sets, for at most four seconds, so the process is not ended before the teardown
 * completes. activeWatch holds the watch most recently constructed.
 */
#include "backends/win32/ConsoleControlWatch.h"

#include <atomic>
#include <stdexcept>
#include <utility>

#include "backends/win32/WindowClass.h"

namespace morvale {
namespace {

constexpr wchar_t kWatchClass[] = L"MorvaleSaverConsoleWatch";
constexpr UINT kConsoleEvent = WM_APP + 2;
constexpr DWORD kTeardownWaitMs = 4000;

// The system's handler takes no context: the one watch of the process is found here.
std::atomic<ConsoleControlWatch*> activeWatch{nullptr};

}  // namespace

ConsoleControlWatch::ConsoleControlWatch(std::function<void()> onEvent) : onEvent_(std::move(onEvent)) {
  RegisterWindowClass(kWatchClass, WindowProc, false);
  window_ = CreateWindowExW(0, kWatchClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                            GetModuleHandleW(nullptr), nullptr);
  finished_ = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  if (!window_ || !finished_) throw std::runtime_error("cannot watch the console's control events");
  SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  // activeWatch is set only after the window, its user data and the event exist, so the handler
  // never sees a half-built watch.
  activeWatch = this;
  SetConsoleCtrlHandler(Handler, TRUE);
}

ConsoleControlWatch::~ConsoleControlWatch() {
  // Clearing activeWatch first makes later events return FALSE and pass on to the next handler;
  // SetEvent then releases any handler already waiting.
  activeWatch = nullptr;
  SetEvent(finished_);
  SetConsoleCtrlHandler(Handler, FALSE);
  DestroyWindow(window_);
  // A handler still waiting holds its own reference through the event's handle; closing after
  // SetEvent lets it return.
  CloseHandle(finished_);
}

BOOL WINAPI ConsoleControlWatch::Handler(DWORD) {
  ConsoleControlWatch* watch = activeWatch.load();
  if (!watch) return FALSE;
  HANDLE finished = nullptr;
  // The handler waits on its own duplicate of the event handle, so it can still wait after the
  // destructor closes finished_; if duplicating fails, it posts the message and returns without
  // waiting.
  DuplicateHandle(GetCurrentProcess(), watch->finished_, GetCurrentProcess(), &finished, 0, FALSE,
                  DUPLICATE_SAME_ACCESS);
  PostMessageW(watch->window_, kConsoleEvent, 0, 0);
  if (finished) {
    WaitForSingleObject(finished, kTeardownWaitMs);
    CloseHandle(finished);
  }
  return TRUE;
}

LRESULT CALLBACK ConsoleControlWatch::WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == kConsoleEvent) {
    auto* watch = reinterpret_cast<ConsoleControlWatch*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (watch && watch->onEvent_) watch->onEvent_();
    return 0;
  }
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

}  // namespace morvale
