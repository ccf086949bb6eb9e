#include "raster/decoders/AlphaOverBlack.h"

namespace morvale {

namespace {

// blue: where in a stored pixel the blue sample is, 0 or 2; red is at the other.
void Compose(const std::uint8_t* pixels, std::size_t stride, int blue, Bitmap& dest) {
  const int order[3] = {blue, 1, 2 - blue};
  for (int y = 0; y < dest.Height(); ++y) {
    const std::uint8_t* in = pixels + std::size_t(y) * stride;
    std::uint8_t* out = dest.Row(y);
    for (int x = 0; x < dest.Width(); ++x, in += 4, out += 3) {
      const unsigned a = in[3];
      for (int c = 0; c < 3; ++c) out[c] = std::uint8_t((in[order[c]] * a + 127) / 255);
    }
  }
}

}  // namespace

void ComposeOverBlack(const std::uint8_t* bgra, std::size_t stride, Bitmap& dest) { Compose(bgra, stride, 0, dest); }

void ComposeRgbaOverBlack(const std::uint8_t* rgba, std::size_t stride, Bitmap& dest) {
  Compose(rgba, stride, 2, dest);
}

}  // namespace morvale
