/*
 * Puts a topmost popup over the monitor under the pointer, with a fixed caption in white bold
 * text, and forwards key presses to a callback. The constructor stores this in the window's user
 * data after creation. WindowProc reads it back on WM_KEYDOWN, and the destructor clears it before
 * destroying the window.
 */
#include "backends/win32/LoadingScreen.h"

#include <stdexcept>
#include <utility>

#include "backends/win32/Win32BitmapWindow.h"
#include "backends/win32/WindowClass.h"
#include "screensaver/LoadingScreenLook.h"

namespace morvale {
namespace {

constexpr wchar_t kLoadingClass[] = L"MorvaleSaverLoading";
namespace look = loading_screen;

}  // namespace

LRESULT CALLBACK Win32LoadingScreen::WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_KEYDOWN) {
    // It has the keyboard until the show window comes: a viewer's Esc must not be lost here.
    auto* self = reinterpret_cast<Win32LoadingScreen*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    // self is null for messages that come before the constructor stores it or after the destructor
    // clears it.
    if (self && self->onKeyDown_) self->onKeyDown_(int(wParam));  // VK_ESCAPE is kKeyEscape
    return 0;
  }
  if (message != WM_PAINT) return DefWindowProcW(hwnd, message, wParam, lParam);
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd, &ps);
  // The font is made for each paint and deleted after it has been selected back out.
  HFONT font = CreateFontW(-look::kFontPixels, 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                           OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, ANTIALIASED_QUALITY, DEFAULT_PITCH | FF_SWISS,
                           look::kWideFontFamily);
  HGDIOBJ old = SelectObject(dc, font);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, RGB(255, 255, 255));
  RECT field{look::kFieldLeft, look::kFieldTop, look::kFieldLeft + look::kFieldWidth,
             look::kFieldTop + look::kFieldHeight};
  // DT_VCENTER needs DT_SINGLELINE and centres the caption vertically in the field. DT_NOPREFIX
  // draws an ampersand as itself. A count of -1 means the text runs to its terminator.
  DrawTextW(dc, look::kWideText, -1, &field, DT_LEFT | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
  SelectObject(dc, old);
  DeleteObject(font);
  EndPaint(hwnd, &ps);
  return 0;
}

Win32LoadingScreen::Win32LoadingScreen(std::function<void(int key)> onKeyDown) : onKeyDown_(std::move(onKeyDown)) {
  RegisterWindowClass(kLoadingClass, WindowProc, true);
  const RECT m = PointerMonitorRect();
  hwnd_ = CreateWindowExW(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, kLoadingClass, L"Loading", WS_POPUP | WS_VISIBLE,
                          m.left, m.top, m.right - m.left, m.bottom - m.top, nullptr, nullptr,
                          GetModuleHandleW(nullptr), nullptr);
  if (!hwnd_) throw std::runtime_error("cannot create the loading screen");
  SetWindowLongPtrW(hwnd_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  // On the screen before any slow work starts.
  UpdateWindow(hwnd_);
  // UpdateWindow sends WM_PAINT at once, and GdiFlush pushes out any drawing GDI still holds.
  GdiFlush();
}

Win32LoadingScreen::~Win32LoadingScreen() {
  // The pointer is cleared first, so the messages DestroyWindow sends reach no object.
  SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
  DestroyWindow(hwnd_);
}

}  // namespace morvale
