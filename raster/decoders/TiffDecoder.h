#pragma once
// TIFF pictures through libtiff.
#include "raster/Bitmap.h"
#include "raster/ImageLimits.h"

namespace morvale {

// The header check: the byte order mark and the magic number of TIFF or BigTIFF.
bool IsTiffFile(ImageBytes data);

// The first image of the file (of a multi-page file, the first page): grey, palette, RGB, CMYK
// and YCbCr, 1 to 16 bits a sample, strips or tiles, every compression libtiff reads. Turned
// upright as its Orientation tag says, as a JPEG by its EXIF orientation. Transparency is
// composed over black as GIF transparency is. Throws std::runtime_error on a file that is not a
// TIFF, is truncated or corrupt, holds samples libtiff cannot turn into colours (floating
// point), or is larger than the limits.
Bitmap DecodeTiff(ImageBytes data, const ImageLimits& limits = {});

}  // namespace morvale
