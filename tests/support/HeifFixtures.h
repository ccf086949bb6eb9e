#pragma once
// HEIF files made in the tests with libheif and its HEVC encoder (x265), the library the decoder
// uses; only where that encoder is built in (not in the Windows build).
#include <cstdint>
#include <functional>
#include <vector>

#include "raster/Bitmap.h"

namespace morvale::test {

using Bytes = std::vector<std::uint8_t>;

struct HeifLayout {
  int quality = 90;
  bool grey = false;   // one channel, the green of the picture
  int bitDepth = 8;    // 8 or 10
  int orientation = 1;  // 1 to 8 as in EXIF, stored as irot/imir boxes; the pixels as given
  std::function<std::uint8_t(int x, int y)> alpha;  // empty: opaque
};
Bytes EncodeHeif(const Bitmap& image, const HeifLayout& layout = {});

}  // namespace morvale::test
