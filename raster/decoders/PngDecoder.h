#pragma once
// PNG pictures through libpng.
#include "raster/Bitmap.h"
#include "raster/ImageLimits.h"

namespace morvale {

// Every colour type and depth: grey, palette, true colour, 16 bits a channel (16-bit files
// without gamma information are taken as sRGB, as image viewers do), interlaced. Transparency is
// composed over black as GIF transparency is. Throws std::runtime_error on a file that is not a
// PNG, is truncated or corrupt, or is larger than the limits.
Bitmap DecodePng(ImageBytes data, const ImageLimits& limits = {});

}  // namespace morvale
