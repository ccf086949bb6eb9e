#pragma once
// One fuzz run of a picture decoder: it must decode or throw, never crash or overrun.
#include <cstddef>
#include <cstdint>
#include <exception>

#include "raster/Bitmap.h"
#include "raster/ImageLimits.h"

namespace morvale {

template <class Decoder>
int FuzzDecoder(Decoder decode, const std::uint8_t* data, std::size_t size) {
  // Smaller limits than the player's keep the fuzzer within its memory budget.
  const ImageLimits limits{4096, 4'000'000};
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
