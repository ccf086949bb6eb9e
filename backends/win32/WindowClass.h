#pragma once
// Small pieces every window of the backend uses: registering its class, the cursor and mouse
// buttons, and the header of a top-down device-independent bitmap (rows from the top, as the
// 24-bit bitmaps keep them).
#include "backends/win32/Win32.h"

#include "platform/Window.h"

namespace morvale {

// Registers a window class of this program once; a second call finds it registered. A shown
// class gets the arrow cursor, the program's icon and a background (black unless given).
void RegisterWindowClass(const wchar_t* name, WNDPROC proc, bool shown, HBRUSH background = nullptr);

// The object a window of this program belongs to, given to CreateWindowEx as its creation
// parameter: kept in the window's user data from WM_NCCREATE on (messages arrive before
// CreateWindowEx returns); nullptr before that and once the owner has let go.
template <typename Owner>
Owner* WindowOwner(HWND hwnd, UINT message, LPARAM lParam) {
  if (message == WM_NCCREATE)
    SetWindowLongPtrW(hwnd, GWLP_USERDATA,
                      reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams));
  return reinterpret_cast<Owner*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
}

// A message-only window of the given class, for calls carried over to the UI thread.
HWND CreateMessageWindow(const wchar_t* className);

// Shows or hides the cursor at once where it stands over window; WM_SETCURSOR keeps it so.
void ShowCursorOver(HWND window, bool visible);

// The button of a WM_LBUTTONDOWN, WM_MBUTTONDOWN or WM_RBUTTONDOWN.
MouseButton MouseButtonOf(UINT buttonDownMessage);

// The screen position of a mouse message's point, which lParam gives in window's client area.
Point MousePointOnScreen(HWND window, LPARAM lParam);

BITMAPINFO TopDownBitmapInfo(int width, int height, int bitsPerPixel);

}  // namespace morvale
