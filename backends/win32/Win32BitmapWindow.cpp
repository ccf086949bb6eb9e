/*
 * Wraps a Win32 window as the program's Window: the static WindowProc finds the owning object
 * through WindowOwner and hands each message to Handle, which turns it into the On... callbacks.
 * Paint runs OnPaint between BeginPaint and EndPaint and parks the paint DC in paintDc_, so a
 * Present made from OnPaint draws there; elsewhere Present takes and releases a window DC itself.
 * width_ and height_ follow WM_SIZE, and closed_ makes Close and its callback happen once.
 */
#include "backends/win32/Win32BitmapWindow.h"

#include <algorithm>
#include <stdexcept>

#include "backends/win32/WideText.h"
#include "backends/win32/WindowClass.h"

namespace morvale {
namespace {

constexpr wchar_t kWindowClass[] = L"MorvaleSaverWindow";

// Clips r to (0, 0, width, height); e.g. {-5, 10, 700, 500} cut at 640 by 480 gives {0, 10, 640,
// 480}.
Rect Cut(const Rect& r, int width, int height) {
  return Rect{std::max(r.left, 0), std::max(r.top, 0), std::min(r.right, width), std::min(r.bottom, height)};
}

}  // namespace

RECT PointerMonitorRect() {
  POINT p{};
  GetCursorPos(&p);
  MONITORINFO info{};
  info.cbSize = sizeof(info);
  // Falls back to the primary screen's size at the origin when the monitor cannot be queried.
  if (!GetMonitorInfoW(MonitorFromPoint(p, MONITOR_DEFAULTTOPRIMARY), &info))
    return RECT{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  return info.rcMonitor;
}

Win32BitmapWindow::Win32BitmapWindow(const WindowPlacement& placement, const std::string& title) {
  RegisterWindowClass(kWindowClass, WindowProc, true);
  const RECT& f = placement.frame;
  // this goes in as the creation parameter; WS_CLIPCHILDREN keeps this window's painting off its
  // child windows.
  hwnd_ = CreateWindowExW(placement.exStyle, kWindowClass, ToWide(title).c_str(),
                          placement.style | WS_CLIPCHILDREN, f.left, f.top, f.right - f.left,
                          f.bottom - f.top, placement.parent, nullptr, GetModuleHandleW(nullptr), this);
  if (!hwnd_) throw std::runtime_error("cannot create the window \"" + title + "\"");
  RECT client{};
  GetClientRect(hwnd_, &client);
  width_ = client.right;
  height_ = client.bottom;
}

Win32BitmapWindow::~Win32BitmapWindow() {
  SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
  DestroyWindow(hwnd_);
}

LRESULT CALLBACK Win32BitmapWindow::WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* self = WindowOwner<Win32BitmapWindow>(hwnd, message, lParam);
  if (!self) return DefWindowProcW(hwnd, message, wParam, lParam);
  // Set on every message because messages handled while CreateWindowExW still runs come before the
  // constructor stores its return value.
  self->hwnd_ = hwnd;
  return self->Handle(message, wParam, lParam);
}

void Win32BitmapWindow::Deactivated() {
  // Only a window that has been active and is still open reports losing activation, so a window
  // that never got activation, or one already closed, raises nothing.
  if (wasActive_ && !closed_ && OnDeactivate) OnDeactivate();
}

LRESULT Win32BitmapWindow::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT:
      Paint();
      return 0;
    case WM_ERASEBKGND:
      return 1;  // the owner's frame covers every pixel
    case WM_SIZE:
      // OnResize fires only for a real change of client size; a repeated WM_SIZE with the same
      // size is ignored.
      if (LOWORD(lParam) != width_ || HIWORD(lParam) != height_) {
        width_ = LOWORD(lParam);
        height_ = HIWORD(lParam);
        if (OnResize) OnResize();
      }
      return 0;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
      if (OnKeyDown) OnKeyDown(int(wParam));  // VK_ESCAPE is kKeyEscape
      if (message == WM_SYSKEYDOWN) break;    // Alt+F4 still closes
      return 0;
    case WM_LBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_RBUTTONDOWN:
      if (OnMouseDown) OnMouseDown(MouseButtonOf(message), MousePointOnScreen(hwnd_, lParam));
      return 0;
    case WM_MOUSEMOVE:
      // TrackMouseEvent asks for a single WM_MOUSELEAVE, so it is re-armed on the first move after
      // each leave, which also marks the entry.
      if (!pointerInside_) {
        pointerInside_ = true;
        TRACKMOUSEEVENT track{sizeof(track), TME_LEAVE, hwnd_, 0};
        TrackMouseEvent(&track);
        if (OnMouseEnter) OnMouseEnter();
      }
      if (OnMouseMove) OnMouseMove(MousePointOnScreen(hwnd_, lParam));
      return 0;
    case WM_MOUSELEAVE:
      pointerInside_ = false;
      if (OnMouseLeave) OnMouseLeave();
      return 0;
    case WM_SETCURSOR:
      if (cursorHidden_ && LOWORD(lParam) == HTCLIENT) {
        SetCursor(nullptr);
        return TRUE;
      }
      break;
    case WM_ACTIVATE:
      if (LOWORD(wParam) == WA_INACTIVE) Deactivated();
      else wasActive_ = true;
      break;
    case WM_ACTIVATEAPP:
      if (!wParam) Deactivated();
      break;
    case WM_SYSCOMMAND:
      // No screen saver starts over this one.
      if ((wParam & 0xFFF0) == SC_SCREENSAVE) return 0;
      break;
    case WM_CLOSE:
      Close();
      return 0;
    case WM_ENDSESSION:
      // The process may end as soon as this returns: the owner tears down now.
      if (wParam) {
        Close();
        if (OnEndSession) OnEndSession();
      }
      return 0;
    default:
      break;
  }
  return DefWindowProcW(hwnd_, message, wParam, lParam);
}

void Win32BitmapWindow::Paint() {
  PAINTSTRUCT ps;
  paintDc_ = BeginPaint(hwnd_, &ps);
  const Rect r{ps.rcPaint.left, ps.rcPaint.top, ps.rcPaint.right, ps.rcPaint.bottom};
  // An empty update rectangle skips OnPaint, but EndPaint still validates the region so WM_PAINT
  // does not repeat.
  if (OnPaint && !r.IsEmpty()) OnPaint(r);
  EndPaint(hwnd_, &ps);
  paintDc_ = nullptr;
}

void Win32BitmapWindow::Invalidate(const Rect& r) {
  const RECT rc{r.left, r.top, r.right, r.bottom};
  InvalidateRect(hwnd_, &rc, FALSE);
}

void Win32BitmapWindow::Update() {
  UpdateWindow(hwnd_);
  GdiFlush();
}

void Win32BitmapWindow::Present(const Bitmap& bitmap, const Rect& r) {
  // Clipped to the client area and then to the bitmap. E.g. cut {100, 50, 300, 150}: a DIB header
  // of 100 rows, data from row 50, columns 100 to 300 copied to (100, 50).
  const Rect cut = Cut(Cut(r, width_, height_), bitmap.Width(), bitmap.Height());
  if (cut.IsEmpty()) return;
  // A top-down DIB of just the rows in question, so that no bottom-up arithmetic is involved.
  const BITMAPINFO info = TopDownBitmapInfo(bitmap.Width(), cut.Height(), 24);
  HDC dc = paintDc_ ? paintDc_ : GetDC(hwnd_);
  SetDIBitsToDevice(dc, cut.left, cut.top, DWORD(cut.Width()), DWORD(cut.Height()), cut.left, 0, 0,
                    UINT(cut.Height()), bitmap.Row(cut.top), &info, DIB_RGB_COLORS);
  if (!paintDc_) {
    ReleaseDC(hwnd_, dc);
    GdiFlush();
  }
}

void Win32BitmapWindow::ShowCursor(bool visible) {
  cursorHidden_ = !visible;
  ShowCursorOver(hwnd_, visible);
}

Point Win32BitmapWindow::CursorPos() const {
  POINT p{};
  GetCursorPos(&p);
  return Point{p.x, p.y};
}

void Win32BitmapWindow::Close() {
  if (closed_) return;
  closed_ = true;
  ShowWindow(hwnd_, SW_HIDE);
  if (OnClose) OnClose();
}

}  // namespace morvale
