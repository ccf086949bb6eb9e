#pragma once
// Test pictures as 24-bit Windows bitmap files, solid-colour ones in one call, and reading a
// pixel back as a colour value.
#include <string>

#include "raster/Bitmap.h"
#include "raster/Geometry.h"

namespace morvale::test {

void WriteBmpFile(const std::string& path, const Bitmap& bitmap);
// A width x height picture of one colour; returns path.
std::string WriteSolidBmp(const std::string& path, int width, int height, TColor colour);
// The colour of pixel (x, y) of a 24-bit bitmap.
TColor PixelAt(const Bitmap& bitmap, int x, int y);

}  // namespace morvale::test
