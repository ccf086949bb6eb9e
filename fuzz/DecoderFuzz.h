#pragma once
// One fuzz run of a picture decoder: it must decode or throw, never crash or overrun.
#include <cstddef>
#include <cstdint>
#include <exception>

#include "raster/Bitmap.h"
#include "raster/ImageLimits.h"

namespace morvale {

// pixelBudget: above it pictures come reduced while they decode; the default keeps the fuzzer
// within its memory budget, as the limits smaller than the player's do.
template <class Decoder>
int FuzzDecoder(Decoder decode, const std::uint8_t* data, std::size_t size, long long pixelBudget = 1'000'000) {
  const ImageLimits limits{4096, 4'000'000, pixelBudget};
  try {
    const Bitmap image = decode(ImageBytes(data, size), limits);
    if (!image.Empty()) {
      volatile std::uint8_t last = image.Row(image.Height() - 1)[image.Width() * 3 - 1];
      (void)last;
    }
  } catch (const std::exception&) {
  }
  return 0;
}

}  // namespace morvale
