#pragma once
// The largest picture a decoder accepts, checked before any pixel memory is allocated.
#include <span>
#include <cstdint>
#include <stdexcept>
#include <string>

namespace morvale {

struct ImageLimits {
  long long maxSide = 32768;
  long long maxPixels = 150'000'000;
};

using ImageBytes = std::span<const std::uint8_t>;

// Throws std::runtime_error when a picture of width x height may not be decoded.
inline void CheckImageSize(long long width, long long height, const ImageLimits& limits) {
  if (width <= 0 || height <= 0)
    throw std::runtime_error("invalid picture size " + std::to_string(width) + "x" + std::to_string(height));
  if (width > limits.maxSide || height > limits.maxSide || width * height > limits.maxPixels)
    throw std::runtime_error("picture too large: " + std::to_string(width) + "x" + std::to_string(height) +
                             " pixels");
}

}  // namespace morvale
