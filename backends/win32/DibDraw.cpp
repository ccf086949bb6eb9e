#include "backends/win32/DibDraw.h"

namespace morvale {

void StretchBitmapTo(HDC dc, const Bitmap& bitmap, const RECT& target) {
  if (bitmap.Empty()) return;
  // Rows top-down, blue-green-red, padded to four bytes: a device-independent bitmap as it is.
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = bitmap.Width();
  info.bmiHeader.biHeight = -bitmap.Height();
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 24;
  info.bmiHeader.biCompression = BI_RGB;
  SetStretchBltMode(dc, COLORONCOLOR);
  StretchDIBits(dc, target.left, target.top, target.right - target.left, target.bottom - target.top, 0, 0,
                bitmap.Width(), bitmap.Height(), bitmap.Row(0), &info, DIB_RGB_COLORS, SRCCOPY);
}

}  // namespace morvale
