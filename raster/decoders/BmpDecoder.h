#pragma once
// Windows bitmap files, read by our own code.
#include "raster/Bitmap.h"
#include "raster/ImageLimits.h"

namespace morvale {

// 1, 4, 8, 16, 24 and 32 bits per pixel, with palettes and bit-field masks, bottom-up and
// top-down, run-length compressed (RLE8 and RLE4), the OS/2 core header, BITMAPINFOHEADER and
// its later versions. Embedded JPEG or PNG files are refused. Throws std::runtime_error on a
// bad, truncated or too large file.
Bitmap DecodeBmp(ImageBytes data, const ImageLimits& limits = {});

}  // namespace morvale
