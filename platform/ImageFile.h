#pragma once
// Writing a bitmap as an image file, for the tools. Provided by the toolkit backend (through
// gdk-pixbuf with GTK; on Windows, which has no such toolkit, through libpng), since writing
// PNG is the toolkit's job, not the player's.
#include <string>

#include "raster/Bitmap.h"

namespace morvale {

// Writes the bitmap (24 bits) to path as PNG or BMP, following the lower-cased extension
// (".png" or ".bmp"); PNG at a fast compression level. Throws std::runtime_error naming the file for any other extension and
// when the file cannot be written.
void SaveImageFile(const Bitmap& bitmap, const std::string& path);

}  // namespace morvale
