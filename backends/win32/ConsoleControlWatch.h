#pragma once
// The Windows counterpart of the signal watch: Ctrl+C, Ctrl+Break and the closing of the
// console, logoff and shutdown (console control events) end the show through its ordinary
// close path. The events arrive on a thread of their own; the call is carried over to the UI
// thread, and the system is held off until the watch is destroyed after the teardown (or a
// few seconds have passed), since it ends the process as soon as the handler returns.
#include "backends/win32/Win32.h"

#include <functional>

#include "screensaver/RunModeBackend.h"

namespace morvale {

class ConsoleControlWatch final : public BackendHold {
 public:
  explicit ConsoleControlWatch(std::function<void()> onEvent);
  ~ConsoleControlWatch() override;
  ConsoleControlWatch(const ConsoleControlWatch&) = delete;
  ConsoleControlWatch& operator=(const ConsoleControlWatch&) = delete;

 private:
  static BOOL WINAPI Handler(DWORD event);
  static LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

  std::function<void()> onEvent_;
  HWND window_ = nullptr;  // message-only, on the UI thread
  HANDLE finished_ = nullptr;
};

}  // namespace morvale
