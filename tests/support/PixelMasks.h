#pragma once
// Pixel-level views of regions and frames for the transition style tests.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "raster/Bitmap.h"
#include "raster/Region.h"

namespace morvale::testing {

// One flag a pixel of the client area (0, 0, width, height), row by row.
struct Mask {
  int width = 0, height = 0;
  std::vector<std::uint8_t> bits;

  Mask(int w, int h) : width(w), height(h), bits(std::size_t(w) * h, 0) {}
  bool At(int x, int y) const { return bits[std::size_t(y) * width + x] != 0; }
  void Set(int x, int y, bool on = true) { bits[std::size_t(y) * width + x] = on ? 1 : 0; }
  void SetRect(int x1, int y1, int x2, int y2);  // clipped to the client area
  long long Count() const;
  Mask Transposed() const;
  friend bool operator==(const Mask&, const Mask&) = default;
};

// The pixels of the client area that the region holds; none holds nothing.
Mask MaskOf(const Region& region, int width, int height);
Mask MaskOf(const std::optional<Region>& region, int width, int height);

// The frame region the rule of `style` makes for a width x height client at `progress`.
std::optional<Region> StyleRegion(int style, int width, int height, int progress, int step);

// Rows of '#' (set) and '.' for failure messages, at most `maxRows` rows.
std::string Picture(const Mask& mask, int maxRows = 40);

// A bitmap of one colour, and one whose every pixel differs from its neighbours.
Bitmap SolidBitmap(int width, int height, TColor colour);
Bitmap PatternBitmap(int width, int height, std::uint32_t seed);

// For a frame drawn from an old image and a target: which pixels show the target. Fails the
// running test for a pixel that shows neither.
Mask TargetPixels(const Bitmap& screen, const Bitmap& oldBitmap, const Bitmap& target);

}  // namespace morvale::testing
