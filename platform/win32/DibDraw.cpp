#include "platform/win32/DibDraw.h"

#include "platform/win32/WindowClass.h"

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

void PutBitmapArea(HDC dc, const Bitmap& bitmap, const Rect& r) {
  if (r.IsEmpty()) return;
  // A top-down DIB of just the rows in question, so that no bottom-up arithmetic is involved.
  const BITMAPINFO info = TopDownBitmapInfo(bitmap.Width(), r.Height(), 24);
  SetDIBitsToDevice(dc, r.left, r.top, DWORD(r.Width()), DWORD(r.Height()), r.left, 0, 0, UINT(r.Height()),
                    bitmap.Row(r.top), &info, DIB_RGB_COLORS);
}

}  // namespace morvale
