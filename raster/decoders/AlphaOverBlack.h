#pragma once
// Pictures with an alpha channel are shown over black, the way GIF transparency is.
#include <cstddef>
#include <cstdint>

#include "raster/Bitmap.h"

namespace morvale {

// bgra: height rows of width pixels, blue, green, red, alpha (not premultiplied), `stride`
// bytes apart. Fills dest (already width x height) with each colour times its opacity.
void ComposeOverBlack(const std::uint8_t* bgra, std::size_t stride, Bitmap& dest);
// The same for pixels stored red, green, blue, alpha.
void ComposeRgbaOverBlack(const std::uint8_t* rgba, std::size_t stride, Bitmap& dest);

}  // namespace morvale
