#pragma once
// The black "Loading in progress..." screen over the monitor the pointer is on, painted before
// the constructor returns, topmost, without a taskbar button.
#include "backends/win32/Win32.h"

#include <functional>

#include "screensaver/RunModeBackend.h"

namespace morvale {

class Win32LoadingScreen final : public BackendHold {
 public:
  // Keys pressed on it go to onKeyDown, coded as a window's OnKeyDown has them.
  explicit Win32LoadingScreen(std::function<void(int key)> onKeyDown);
  ~Win32LoadingScreen() override;
  Win32LoadingScreen(const Win32LoadingScreen&) = delete;
  Win32LoadingScreen& operator=(const Win32LoadingScreen&) = delete;

  HWND Handle() const { return hwnd_; }

 private:
  static LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

  std::function<void(int key)> onKeyDown_;
  HWND hwnd_ = nullptr;
};

}  // namespace morvale
