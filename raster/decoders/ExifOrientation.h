#pragma once
// The orientation a camera records in a JPEG file's EXIF block (tag 0x0112).
#include <string>

#include "raster/ImageLimits.h"

namespace morvale {

// payload: the body of an APP1 segment ("Exif\0\0" and a TIFF structure). Returns 1 to 8, the
// EXIF orientation; 1 (as stored) when the block is not EXIF, holds no orientation, holds a
// value outside 1..8 or is damaged. Every offset is checked against the payload.
int ExifOrientation(ImageBytes payload);

// payload as above. When the photo was taken (DateTimeOriginal, tag 0x9003 of the EXIF
// directory) as the camera wrote it, "YYYY:MM:DD HH:MM:SS", so that such texts sort in time
// order; "" when the block holds none or a damaged one.
std::string ExifDateTaken(ImageBytes payload);

// The body of the EXIF segment (APP1 "Exif\0\0") among the segments a JPEG file begins with,
// found in head, the file's first bytes; empty when head holds none.
ImageBytes JpegExifBlock(ImageBytes head);

}  // namespace morvale
