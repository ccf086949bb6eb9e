#pragma once
// The orientation a camera records in a JPEG file's EXIF block (tag 0x0112).
#include "raster/ImageLimits.h"

namespace morvale {

// payload: the body of an APP1 segment ("Exif\0\0" and a TIFF structure). Returns 1 to 8, the
// EXIF orientation; 1 (as stored) when the block is not EXIF, holds no orientation, holds a
// value outside 1..8 or is damaged. Every offset is checked against the payload.
int ExifOrientation(ImageBytes payload);

}  // namespace morvale
