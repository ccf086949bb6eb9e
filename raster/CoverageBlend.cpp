/*
 * Walks the clipped spans of area and mixes the colour into each destination pixel by its mask
 * byte, reading the mask relative to area's top-left corner.
 */
#include "raster/CoverageBlend.h"

#include "raster/ClipSpans.h"

namespace morvale {

void BlendCoverage(Bitmap& dest, const Rect& area, const std::uint8_t* mask, std::size_t maskStride,
                   TColor color) {
  const unsigned colour[3] = {BlueOf(color), GreenOf(color), RedOf(color)};
  ForEachClippedSpan(dest.Clip(), area, [&](int spanTop, int spanBottom, int spanLeft, int spanRight) {
    for (int row = spanTop; row < spanBottom; ++row) {
      const std::uint8_t* a = mask + std::size_t(row - area.top) * maskStride + (spanLeft - area.left);
      std::uint8_t* p = dest.Row(row) + std::size_t(spanLeft) * 3;
      for (int col = spanLeft; col < spanRight; ++col, ++a, p += 3) {
        const unsigned alpha = *a;
        if (alpha == 0) continue;
        // Rounded: alpha 128, pixel 0, colour 255 gives (32640 + 127) / 255 = 128.
        for (int k = 0; k < 3; ++k) p[k] = std::uint8_t((p[k] * (255 - alpha) + colour[k] * alpha + 127) / 255);
      }
    }
  });
}

}  // namespace morvale
