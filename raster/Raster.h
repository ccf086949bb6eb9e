#pragma once
// Copies and fills on 24-bit bitmaps. Every operation honours the destination's clip and
// drops whatever falls outside the destination bitmap.
#include "raster/Bitmap.h"

namespace morvale {

void Fill(Bitmap& dest, const Rect& r, TColor colour);

// Unscaled whole-bitmap copy with its top-left corner at (x, y).
void Draw(Bitmap& dest, int x, int y, const Bitmap& src);

// Copies s of src onto d of dest. Equal sizes copy exactly; other sizes stretch by nearest
// pixel: destination offset i takes source offset floor((2i + 1) * sw / (2 * |dw|)).
// A negative width or height of d mirrors along that axis: d.left is then the column the first
// source column lands on, and the copy covers d.right + 1 .. d.left.
void CopyRect(Bitmap& dest, const Rect& d, const Bitmap& src, const Rect& s);

// Copies the pixels of `clip` from src onto the same places of dest (dest's own clip is
// replaced for the copy and removed after it).
void CopyThrough(Bitmap& dest, const Region& clip, const Bitmap& src);

}  // namespace morvale
