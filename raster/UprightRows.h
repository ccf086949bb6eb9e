#pragma once
// Puts the rows of a picture stored turned or mirrored (as a camera records it, with an EXIF
// orientation 1 to 8) into an upright bitmap, a band of rows at a time, so a decoder never
// needs a second whole-picture buffer.
#include <cstddef>
#include <cstdint>

#include "raster/Bitmap.h"

namespace morvale {

class UprightRows {
 public:
  // An orientation outside 1..8 counts as 1, stored upright.
  UprightRows(int exifOrientation, int storedWidth, int storedHeight);

  // The upright picture's size: a quarter turn swaps the sides.
  int Width() const { return transpose_ ? storedHeight_ : storedWidth_; }
  int Height() const { return transpose_ ? storedWidth_ : storedHeight_; }
  bool Upright() const { return !transpose_ && !mirrorColumns_ && !mirrorRows_; }

  // Copies `count` stored rows from stored row `first` on (3 bytes a pixel, `stride` bytes
  // apart) to their place in dest, which has Width() x Height(). Rows outside the stored
  // picture are ignored.
  void Place(Bitmap& dest, int first, const std::uint8_t* rows, std::size_t stride, int count) const;

 private:
  // Upright pixel (x, y) is stored pixel (x, y), or (y, x) with transpose_; then the stored
  // column and row counted from the far side where mirrored.
  bool transpose_ = false, mirrorColumns_ = false, mirrorRows_ = false;
  int storedWidth_, storedHeight_;
};

}  // namespace morvale
