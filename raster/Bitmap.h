#pragma once
// 24-bit bitmaps: 3 bytes a pixel in the order blue, green, red; row 0 at the top.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "raster/Geometry.h"
#include "raster/Region.h"

namespace morvale {

class Bitmap {
 public:
  Bitmap() = default;
  Bitmap(int width, int height);
  // Copies take the pixels and the clip.
  Bitmap(const Bitmap& other);
  Bitmap& operator=(const Bitmap& other);
  Bitmap(Bitmap&&) noexcept = default;
  Bitmap& operator=(Bitmap&&) noexcept = default;
  ~Bitmap() = default;

  // Resizes; the pixels are undefined afterwards unless the size is unchanged (today they are
  // black). A negative extent counts as 0.
  void SetSize(int width, int height);
  int Width() const { return width_; }
  int Height() const { return height_; }
  bool Empty() const { return width_ == 0 || height_ == 0; }
  Rect Bounds() const { return {0, 0, width_, height_}; }
  std::size_t Stride() const { return stride_; }
  // The pixel memory goes on for this many bytes after the last pixel, so a loop may read a
  // whole 32-bit word at any pixel.
  static constexpr std::size_t kSpareBytes = 4;

  std::uint8_t* Row(int y) { return pixels_.get() + std::size_t(y) * stride_; }
  const std::uint8_t* Row(int y) const { return pixels_.get() + std::size_t(y) * stride_; }

  // The clip every drawing operation onto this bitmap honours; none means the whole bitmap.
  // ClipTo intersects with the clip already set.
  void ClipTo(const Region& region);
  void RemoveClip() { clip_.reset(); }
  const Region* Clip() const { return clip_.get(); }

  friend bool operator==(const Bitmap& a, const Bitmap& b);  // size and pixels

 private:
  int width_ = 0, height_ = 0;
  std::size_t stride_ = 0;
  // Zeroed memory from calloc: memory fresh from the system is zero already, so a large bitmap's
  // pages are first touched by whoever fills them, not once more by clearing them.
  struct Free {
    void operator()(std::uint8_t* p) const;
  };
  std::unique_ptr<std::uint8_t[], Free> pixels_;
  std::unique_ptr<Region> clip_;
};

}  // namespace morvale
