#pragma once
// Small pieces every window of the backend uses: registering its class, and the header of a
// top-down device-independent bitmap (rows from the top, as the 24-bit bitmaps keep them).
#include "platform/win32/Win32.h"

namespace morvale {

// Registers a window class of this program once; a second call finds it registered. A shown
// class gets the arrow cursor, the program's icon and a black background.
void RegisterWindowClass(const wchar_t* name, WNDPROC proc, bool shown);

// A message-only window of the given class, for calls carried over to the UI thread.
HWND CreateMessageWindow(const wchar_t* className);

BITMAPINFO TopDownBitmapInfo(int width, int height, int bitsPerPixel);

}  // namespace morvale
