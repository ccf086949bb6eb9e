#pragma once
// GIF pictures through giflib: the first image, placed on its logical screen over black.
#include "raster/Bitmap.h"
#include "raster/ImageLimits.h"

namespace morvale {

// The result has the logical screen's size (the image's own extent when the screen size is 0),
// reduced by ReductionStep above the pixel budget;
// transparent pixels and the screen outside the image stay black. Throws std::runtime_error on
// a file that is not a GIF, is truncated or corrupt, or is larger than the limits.
Bitmap DecodeGif(ImageBytes data, const ImageLimits& limits = {});

}  // namespace morvale
