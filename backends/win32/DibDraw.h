#pragma once
// Drawing a 24-bit bitmap of the program into a Windows device context, straight from its rows.
#include "backends/win32/Win32.h"

#include "raster/Bitmap.h"

namespace morvale {

// The whole bitmap stretched over target, ignoring its proportions; nothing for an empty one.
void StretchBitmapTo(HDC dc, const Bitmap& bitmap, const RECT& target);

}  // namespace morvale
