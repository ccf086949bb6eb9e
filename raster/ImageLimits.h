#pragma once
// The largest picture a decoder accepts, checked before any pixel memory is allocated, and the
// pixel budget above which a picture is reduced while it is decoded.
#include <algorithm>
#include <span>
#include <cstdint>
#include <stdexcept>
#include <string>

namespace morvale {

// A picture of up to this many pixels is always decoded at full size: camera and phone photos
// of 32 megapixels keep every pixel.
constexpr long long kMinPixelBudget = 32LL << 20;

struct ImageLimits {
  long long maxSide = 32768;
  long long maxPixels = 150'000'000;
  // Pixels a decode may hold at most: a larger picture comes reduced (see ReductionStep).
  long long pixelBudget = kMinPixelBudget;
};

// The budget for a picture shown on shownPixels pixels: a screen never shows more pixels than
// it has, so four times those (room for a zoom), and never less than kMinPixelBudget.
inline long long PixelBudgetFor(long long shownPixels) {
  return std::max(kMinPixelBudget, 4 * std::max(0LL, shownPixels));
}

// The step between the source pixels a reduced decode keeps, across and down: 1 (every pixel)
// when width x height fits the budget, else the smallest step whose reduced picture, of
// ReducedSide(width, step) x ReducedSide(height, step) pixels, fits it.
inline long long ReducedSide(long long side, long long step) { return (side + step - 1) / step; }
inline int ReductionStep(long long width, long long height, long long budget) {
  long long step = 1;
  while (step < std::max(width, height) && ReducedSide(width, step) * ReducedSide(height, step) > budget) ++step;
  return static_cast<int>(step);
}

using ImageBytes = std::span<const std::uint8_t>;

// Throws std::runtime_error when a picture of width x height, of a kind that can only be
// decoded whole (`kind`, e.g. "run-length coded bitmap"), is above the pixel budget: refused
// before any pixel memory is taken.
inline void CheckWholeDecodeFits(const char* kind, long long width, long long height, const ImageLimits& limits) {
  if (width * height <= limits.pixelBudget) return;
  throw std::runtime_error(std::string(kind) + " too large: " + std::to_string(width) + "x" + std::to_string(height) +
                           " pixels, over the budget of " + std::to_string(limits.pixelBudget) +
                           " pixels, and it cannot be decoded reduced");
}

// Throws std::runtime_error when a picture of width x height may not be decoded.
inline void CheckImageSize(long long width, long long height, const ImageLimits& limits) {
  if (width <= 0 || height <= 0)
    throw std::runtime_error("invalid picture size " + std::to_string(width) + "x" + std::to_string(height));
  if (width > limits.maxSide || height > limits.maxSide || width * height > limits.maxPixels)
    throw std::runtime_error("picture too large: " + std::to_string(width) + "x" + std::to_string(height) +
                             " pixels");
}

}  // namespace morvale
