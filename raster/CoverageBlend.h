#pragma once
// Text engines draw a coverage mask (0 = none, 255 = full); this blends a colour through it
// onto a bitmap, honouring the bitmap's clip. Shared by every backend's caption text, so the
// blend is the same on every system.
#include <cstddef>
#include <cstdint>

#include "raster/Bitmap.h"

namespace morvale {

// mask holds area's pixels, row after row, maskStride bytes apart; area lies inside dest.
void BlendCoverage(Bitmap& dest, const Rect& area, const std::uint8_t* mask, std::size_t maskStride,
                   TColor color);

}  // namespace morvale
