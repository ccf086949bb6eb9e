#pragma once
// PNG and WebP files made in the tests with libpng and libwebp, the libraries the decoders use.
#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "raster/Bitmap.h"

namespace morvale::test {

using Bytes = std::vector<std::uint8_t>;

struct PngLayout {
  int width = 0, height = 0;
  int colourType = 2;  // PNG_COLOR_TYPE_*: 0 grey, 2 RGB, 3 palette, 4 grey+alpha, 6 RGBA
  int bitDepth = 8;    // 1, 2, 4, 8 or 16 as the colour type allows
  bool interlace = false;
  std::vector<std::array<std::uint8_t, 3>> palette;  // red, green, blue
  std::vector<std::uint8_t> paletteAlpha;           // tRNS entries of a palette picture
  // The stored samples of pixel (x, y) in the file's channel order (grey[, alpha], red, green,
  // blue[, alpha], or a palette index), each below 2^bitDepth.
  std::function<std::array<std::uint16_t, 4>(int x, int y)> samples;
  int compressionLevel = -1;  // zlib's 0 to 9; -1 libpng's default
  bool rowsAlike = false;      // every row is row 0 (a huge picture made quickly; not interlaced)
};
Bytes EncodePng(const PngLayout& layout);

// alpha empty: an opaque picture; lossy files at the best quality.
Bytes EncodeWebp(const Bitmap& image, bool lossless, const std::function<std::uint8_t(int, int)>& alpha = {});
// A lossless animation with one frame a picture, all of the canvas's size.
Bytes EncodeAnimatedWebp(const std::vector<Bitmap>& frames);

}  // namespace morvale::test
