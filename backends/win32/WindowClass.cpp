/*
 * Small Win32 helpers for the backend's windows, holding no state of their own;
 * CreateMessageWindow registers its class through RegisterWindowClass and the rest stand alone.
 */
#include "backends/win32/WindowClass.h"

#include <windowsx.h>

namespace morvale {

void RegisterWindowClass(const wchar_t* name, WNDPROC proc, bool shown, HBRUSH background) {
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof(wc);
  wc.lpfnWndProc = proc;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.lpszClassName = name;
  // A class that is never shown, such as the message-only one, gets no cursor, background or icon.
  if (shown) {
    wc.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    wc.hbrBackground = background ? background : static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    wc.hIcon = LoadIconW(wc.hInstance, MAKEINTRESOURCEW(1));
  }
  // The return value is not checked, so a failed registration, an already registered name
  // included, goes unreported here.
  RegisterClassExW(&wc);
}

HWND CreateMessageWindow(const wchar_t* className) {
  RegisterWindowClass(className, DefWindowProcW, false);
  return CreateWindowExW(0, className, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, GetModuleHandleW(nullptr),
                         nullptr);
}

void ShowCursorOver(HWND window, bool visible) {
  POINT p{};
  GetCursorPos(&p);
  // The cursor changes only when the window under the pointer is this window itself, not a child
  // or another window on top.
  if (WindowFromPoint(p) == window)
    SetCursor(visible ? LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW)) : nullptr);
}

MouseButton MouseButtonOf(UINT buttonDownMessage) {
  // Any message other than a left or middle button down maps to Right.
  return buttonDownMessage == WM_LBUTTONDOWN   ? MouseButton::Left
         : buttonDownMessage == WM_MBUTTONDOWN ? MouseButton::Middle
                                               : MouseButton::Right;
}

Point MousePointOnScreen(HWND window, LPARAM lParam) {
  POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  ClientToScreen(window, &p);
  return Point{p.x, p.y};
}

BITMAPINFO TopDownBitmapInfo(int width, int height, int bitsPerPixel) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = width;
  // A negative height makes the rows run from the top, so row 0 of the pixel data is the top of
  // the image.
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = WORD(bitsPerPixel);
  info.bmiHeader.biCompression = BI_RGB;
  return info;
}

}  // namespace morvale
