#pragma once
// JPEG pictures through libjpeg-turbo, decoded straight into blue-green-red rows.
#include "raster/Bitmap.h"
#include "raster/ImageLimits.h"

namespace morvale {

// Baseline, progressive, greyscale and CMYK/YCCK files. Throws std::runtime_error on a file that
// is not a JPEG, is truncated or corrupt, or is larger than the limits.
Bitmap DecodeJpeg(ImageBytes data, const ImageLimits& limits = {});

}  // namespace morvale
