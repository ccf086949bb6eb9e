/*
 * Makes the show window a topmost popup with no taskbar button over one monitor's rectangle, the
 * pointer's by default. It keeps black blanks over the monitors beside it, and cursor and close
 * calls reach both.
 */
#include "backends/win32/Win32ShowWindow.h"

#include "platform/MonitorLayout.h"

namespace morvale {
namespace {

WindowPlacement ShowPlacement(const RECT& shown) {
  WindowPlacement placement;
  placement.style = WS_POPUP | WS_VISIBLE;
  placement.exStyle = WS_EX_TOPMOST | WS_EX_TOOLWINDOW;
  placement.frame = shown;
  return placement;
}

}  // namespace

// PointerMonitorRect is read once here, so the popup's frame and the monitors chosen for blanking
// come from the same rectangle.
Win32ShowWindow::Win32ShowWindow(const std::string& title) : Win32ShowWindow(title, PointerMonitorRect()) {}

Win32ShowWindow::Win32ShowWindow(const std::string& title, const RECT& shown)
    : Win32BitmapWindow(ShowPlacement(shown), title),
      blanks_(MonitorsBeside(DisplayMonitors(), Rect{shown.left, shown.top, shown.right, shown.bottom}), *this) {
  SetForegroundWindow(Handle());
  SetFocus(Handle());
}

void Win32ShowWindow::ShowCursor(bool visible) {
  Win32BitmapWindow::ShowCursor(visible);
  blanks_.ShowCursor(visible);
}

void Win32ShowWindow::Close() {
  blanks_.Hide();
  Win32BitmapWindow::Close();
}

}  // namespace morvale
