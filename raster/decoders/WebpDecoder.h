#pragma once
// WebP pictures through libwebp.
#include "raster/Bitmap.h"
#include "raster/ImageLimits.h"

namespace morvale {

// Lossy and lossless files; of an animation, the first frame on its canvas. Transparency is
// composed over black as GIF transparency is. Throws std::runtime_error on a file that is not a
// WebP, is truncated or corrupt, or is larger than the limits.
Bitmap DecodeWebp(ImageBytes data, const ImageLimits& limits = {});

}  // namespace morvale
