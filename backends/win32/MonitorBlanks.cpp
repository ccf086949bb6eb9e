/*
 * Lists the desktop's monitors and keeps a black popup over each given rectangle. The popups never
 * take the activation and pass mouse moves and clicks to the show Window's handlers. The object's
 * pointer travels as the create parameter and is stored at WM_NCCREATE, so later messages reach
 * Handle. ShowCursor sets a flag that WM_SETCURSOR reads.
 */
#include "backends/win32/MonitorBlanks.h"

#include <stdexcept>

#include "backends/win32/WindowClass.h"

namespace morvale {
namespace {

constexpr wchar_t kBlankClass[] = L"MorvaleSaverBlank";

// A monitor whose information cannot be read is skipped. Returning TRUE keeps the enumeration
// going.
BOOL CALLBACK AddMonitor(HMONITOR monitor, HDC, LPRECT, LPARAM monitors) {
  MONITORINFO info{};
  info.cbSize = sizeof(info);
  if (GetMonitorInfoW(monitor, &info)) {
    const RECT& r = info.rcMonitor;
    reinterpret_cast<std::vector<Rect>*>(monitors)->push_back(Rect{r.left, r.top, r.right, r.bottom});
  }
  return TRUE;
}

}  // namespace

std::vector<Rect> DisplayMonitors() {
  std::vector<Rect> monitors;
  // With no DC and no clip rectangle, every monitor of the desktop is enumerated.
  EnumDisplayMonitors(nullptr, nullptr, AddMonitor, reinterpret_cast<LPARAM>(&monitors));
  return monitors;
}

Win32MonitorBlanks::Win32MonitorBlanks(const std::vector<Rect>& monitors, Window& show) : show_(show) {
  RegisterWindowClass(kBlankClass, WindowProc, true);
  for (const Rect& m : monitors) {
    HWND blank = CreateWindowExW(WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, kBlankClass, L"Blank",
                                 WS_POPUP, m.left, m.top, m.Width(), m.Height(), nullptr, nullptr,
                                 GetModuleHandleW(nullptr), this);
    if (!blank) {
      // A throwing constructor runs no destructor, so the windows made so far are destroyed here.
      DestroyAll();
      throw std::runtime_error("cannot create the window that blanks a monitor");
    }
    windows_.push_back(blank);
    // The window shows without taking the activation and is painted at once.
    ShowWindow(blank, SW_SHOWNOACTIVATE);
    UpdateWindow(blank);
  }
}

Win32MonitorBlanks::~Win32MonitorBlanks() { DestroyAll(); }

void Win32MonitorBlanks::DestroyAll() {
  for (HWND blank : windows_) {
    // The pointer is cleared so that messages sent while destroying go to DefWindowProcW.
    SetWindowLongPtrW(blank, GWLP_USERDATA, 0);
    DestroyWindow(blank);
  }
  windows_.clear();
}

void Win32MonitorBlanks::ShowCursor(bool visible) {
  cursorHidden_ = !visible;
  for (HWND blank : windows_) ShowCursorOver(blank, visible);
}

void Win32MonitorBlanks::Hide() {
  for (HWND blank : windows_) ShowWindow(blank, SW_HIDE);
}

LRESULT CALLBACK Win32MonitorBlanks::WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  // Messages that come before WM_NCCREATE find a null pointer and get the default handling.
  if (message == WM_NCCREATE)
    SetWindowLongPtrW(hwnd, GWLP_USERDATA,
                      reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams));
  auto* self = reinterpret_cast<Win32MonitorBlanks*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  return self ? self->Handle(hwnd, message, wParam, lParam) : DefWindowProcW(hwnd, message, wParam, lParam);
}

LRESULT Win32MonitorBlanks::Handle(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_MOUSEACTIVATE:
      // MA_NOACTIVATE, unlike MA_NOACTIVATEANDEAT, still delivers the mouse message.
      return MA_NOACTIVATE;  // the click still arrives
    case WM_SETCURSOR:
      // The cursor is hidden only over the client area; over other parts the default handling
      // stays. Returning TRUE stops any further cursor setting.
      if (cursorHidden_ && LOWORD(lParam) == HTCLIENT) {
        SetCursor(nullptr);
        return TRUE;
      }
      break;
    case WM_MOUSEMOVE:
      // A move here reaches the show's handler just as one over the show would.
      if (show_.OnMouseMove) show_.OnMouseMove(MousePointOnScreen(hwnd, lParam));
      return 0;
    case WM_LBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_RBUTTONDOWN:
      if (show_.OnMouseDown) show_.OnMouseDown(MouseButtonOf(message), MousePointOnScreen(hwnd, lParam));
      return 0;
    default:
      break;
  }
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

}  // namespace morvale
