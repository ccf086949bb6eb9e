#pragma once
// The run-length compressions of Windows bitmaps, 8 and 4 bits a pixel.
#include <cstdint>

#include "raster/Bitmap.h"
#include "raster/ImageLimits.h"

namespace morvale {

// Palette entries blue, green, red; indices at or past `size` are black.
struct BmpPalette {
  std::uint8_t colours[256][3] = {};
  int size = 0;
};

// codes: the pixel data of a bottom-up RLE8 (bitsPerPixel 8) or RLE4 (4) bitmap; image has its
// size and is black. Pixels the codes pass over (deltas, early ends of line) stay black; pixels
// in a row's padding to 32 bits are dropped. A run or an absolute run reaching past that padding
// or above the top row, a delta past the bitmap's edge, or codes that end before the
// end-of-bitmap code throw std::runtime_error; nothing is ever written outside the bitmap.
void DecodeBmpRle(ImageBytes codes, int bitsPerPixel, const BmpPalette& palette, Bitmap& image);

}  // namespace morvale
