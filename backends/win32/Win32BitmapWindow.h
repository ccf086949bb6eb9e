#pragma once
// A Win32 window whose client area shows what its owner presents: the 24-bit rows go to the
// screen as they are, through SetDIBitsToDevice, with no copy or conversion in between. The
// show window (full screen, topmost, no taskbar button), the plain window and the Studio's
// preview pane (a child window) build on it.
#include "backends/win32/Win32.h"

#include <string>

#include "platform/Window.h"

namespace morvale {

struct WindowPlacement {
  DWORD style = 0;
  DWORD exStyle = 0;
  RECT frame{};  // outer rectangle in screen coordinates (in the parent's client area for a child)
  HWND parent = nullptr;  // a child window (WS_CHILD) inside this one, as the Studio's preview pane
};

class Win32BitmapWindow : public Window {
 public:
  Win32BitmapWindow(const WindowPlacement& placement, const std::string& title);
  ~Win32BitmapWindow() override;
  Win32BitmapWindow(const Win32BitmapWindow&) = delete;
  Win32BitmapWindow& operator=(const Win32BitmapWindow&) = delete;

  int ClientWidth() const override { return width_; }
  int ClientHeight() const override { return height_; }
  void Invalidate(const Rect& r) override;
  void Update() override;
  void ShowCursor(bool visible) override;
  Point CursorPos() const override;
  // Hides the window and raises OnClose, once. WM_CLOSE does the same.
  void Close() override;
  void Present(const Bitmap& bitmap, const Rect& r) override;

  HWND Handle() const { return hwnd_; }

 private:
  static LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);
  void Paint();
  void Deactivated();

  HWND hwnd_ = nullptr;
  HDC paintDc_ = nullptr;  // set while WM_PAINT runs: Present draws there
  int width_ = 0, height_ = 0;
  bool cursorHidden_ = false;
  bool pointerInside_ = false;
  bool wasActive_ = false;  // deactivation counts only after the window was active
  bool closed_ = false;
};

// The rectangle of the monitor the pointer is on.
RECT PointerMonitorRect();

}  // namespace morvale
