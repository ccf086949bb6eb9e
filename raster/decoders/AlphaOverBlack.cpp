#include "raster/decoders/AlphaOverBlack.h"

namespace morvale {

void ComposeOverBlack(const std::uint8_t* bgra, std::size_t stride, Bitmap& dest) {
  for (int y = 0; y < dest.Height(); ++y) {
    const std::uint8_t* in = bgra + std::size_t(y) * stride;
    std::uint8_t* out = dest.Row(y);
    for (int x = 0; x < dest.Width(); ++x, in += 4, out += 3) {
      const unsigned a = in[3];
      for (int c = 0; c < 3; ++c) out[c] = std::uint8_t((in[c] * a + 127) / 255);
    }
  }
}

}  // namespace morvale
