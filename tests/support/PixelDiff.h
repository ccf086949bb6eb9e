#pragma once
// Comparing a screen's pixels with the frame they should be.
#include "raster/Bitmap.h"
#include "raster/Geometry.h"

namespace morvale::test {

// How many pixels differ between two bitmaps of one size (-1 when the sizes differ), and where
// the first lies.
int DifferingPixels(const Bitmap& a, const Bitmap& b, Point& first);

}  // namespace morvale::test
