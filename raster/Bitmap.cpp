/*
 * Owns a 24-bit pixel block from calloc or malloc, freed by the Free deleter, of stride x height
 * bytes plus kSpareBytes, or no block when either side is 0. A copy duplicates the whole block,
 * padding and spare bytes included, along with the clip. SetSize replaces the block with a zeroed
 * one only when the size changes. Equality compares each row's pixel bytes but not the padding or
 * the clip.
 */
#include "raster/Bitmap.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <stdexcept>
#include <string>

#include "raster/PixelMemory.h"

namespace morvale {

Bitmap::Bitmap(int width, int height) { SetSize(width, height); }

namespace {

// No pixels means no block at all, so the spare bytes are not added then.
std::size_t AllocatedBytes(std::size_t stride, int height) {
  const std::size_t bytes = stride * std::size_t(height);
  return bytes == 0 ? 0 : bytes + Bitmap::kSpareBytes;
}

}  // namespace

void Bitmap::Free::operator()(std::uint8_t* p) const { std::free(p); }

Bitmap::Bitmap(const Bitmap& other) : width_(other.width_), height_(other.height_), stride_(other.stride_) {
  // The same size SetSize allocated for other; an empty other leaves pixels_ null.
  if (const std::size_t bytes = AllocatedBytes(stride_, height_)) {
    pixels_.reset(static_cast<std::uint8_t*>(std::malloc(bytes)));
    if (!pixels_) throw std::bad_alloc();
    AdviseLargeBlock(pixels_.get(), bytes);
    std::memcpy(pixels_.get(), other.pixels_.get(), bytes);
  }
  if (other.clip_) clip_ = std::make_unique<Region>(*other.clip_);
}

Bitmap& Bitmap::operator=(const Bitmap& other) {
  if (this != &other) {
    // Copy first, then move: a failed allocation throws before *this is touched.
    Bitmap copy(other);
    *this = std::move(copy);
  }
  return *this;
}

void Bitmap::SetSize(int width, int height) {
  width = std::max(width, 0);
  height = std::max(height, 0);
  if (width == width_ && height == height_) return;
  // Rows are padded to 4 bytes, as device-independent bitmaps are.
  const std::size_t stride = (std::size_t(width) * 3 + 3) & ~std::size_t(3);
  const std::size_t bytes = stride * std::size_t(height);
  // A wrapped product no longer divides back to stride.
  if (height != 0 && bytes / std::size_t(height) != stride)
    throw std::length_error("bitmap too large: " + std::to_string(width) + "x" + std::to_string(height));
  // A spare word after the last pixel lets drawing loops read 4 bytes at any pixel.
  std::unique_ptr<std::uint8_t[], Free> pixels;
  if (bytes != 0) {
    pixels.reset(static_cast<std::uint8_t*>(std::calloc(bytes + kSpareBytes, 1)));
    if (!pixels) throw std::bad_alloc();
    AdviseLargeBlock(pixels.get(), bytes + kSpareBytes);
  }
  // Members change only after the allocation succeeded; the clip is kept as it was.
  pixels_ = std::move(pixels);
  width_ = width;
  height_ = height;
  stride_ = stride;
}

void Bitmap::ClipTo(const Region& region) {
  if (clip_) Region::Combine(*clip_, *clip_, region, Region::Mode::Intersect);
  else clip_ = std::make_unique<Region>(region);
}

bool operator==(const Bitmap& a, const Bitmap& b) {
  if (a.width_ != b.width_ || a.height_ != b.height_) return false;
  // Width times 3 leaves out the row padding, whose bytes may differ.
  const std::size_t bytes = std::size_t(a.width_) * 3;
  for (int y = 0; y < a.height_; ++y)
    if (std::memcmp(a.Row(y), b.Row(y), bytes) != 0) return false;
  return true;
}

}  // namespace morvale
