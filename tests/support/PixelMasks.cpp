/*
 * Turns transition regions into per-pixel masks, runs a style's rule on blank bitmaps to get its
 * region, and builds test bitmaps and checks which pixels of a drawn frame show the target.
 */
#include "PixelMasks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "stage/FrameRenderer.h"
#include "stage/StyleCatalogue.h"

namespace morvale::testing {

void Mask::SetRect(int x1, int y1, int x2, int y2) {
  // Both ranges are half-open and clamped, so a rectangle partly or wholly outside the client area
  // sets only what lies inside.
  for (int y = std::max(y1, 0); y < std::min(y2, height); ++y)
    for (int x = std::max(x1, 0); x < std::min(x2, width); ++x) Set(x, y);
}

long long Mask::Count() const { return std::count(bits.begin(), bits.end(), 1); }

Mask Mask::Transposed() const {
  // Width and height swap, so pixel (x, y) lands at (y, x) of the new mask.
  Mask t(height, width);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) t.Set(y, x, At(x, y));
  return t;
}

Mask MaskOf(const Region& region, int width, int height) {
  Mask mask(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) mask.Set(x, y, region.Contains(x, y));
  return mask;
}

Mask MaskOf(const std::optional<Region>& region, int width, int height) {
  // A missing region gives a mask of the same size with nothing set.
  return region ? MaskOf(*region, width, height) : Mask(width, height);
}

std::optional<Region> StyleRegion(int style, int width, int height, int progress, int step) {
  // Both bitmaps are blank and old is the target itself, because only the region the rule makes is
  // wanted, not any drawing.
  Bitmap screen(width, height), target(width, height);
  FrameState frame{.screen = screen, .target = target, .old = target, .D = {}, .S = {},
                   .region = {}, .invalidate = {}, .base = {}, .written = {}};
  SetFrameQuantities(frame, width, height, progress, step);
  const StyleEntry& entry = StyleAt(style);
  // A style without a rule leaves the region as initialised above.
  if (entry.rule) entry.rule(frame, entry.params);
  return std::move(frame.region);
}

std::string Picture(const Mask& mask, int maxRows) {
  std::string out;
  // Rows past maxRows are dropped; every row keeps its full width.
  for (int y = 0; y < std::min(mask.height, maxRows); ++y) {
    for (int x = 0; x < mask.width; ++x) out += mask.At(x, y) ? '#' : '.';
    out += '\n';
  }
  return out;
}

Bitmap SolidBitmap(int width, int height, TColor colour) {
  Bitmap b(width, height);
  for (int y = 0; y < height; ++y) {
    std::uint8_t* row = b.Row(y);
    for (int x = 0; x < width; ++x) {
      // Bitmap rows store pixels as blue, green, red, three bytes each.
      row[3 * x] = BlueOf(colour);
      row[3 * x + 1] = GreenOf(colour);
      row[3 * x + 2] = RedOf(colour);
    }
  }
  return b;
}

Bitmap PatternBitmap(int width, int height, std::uint32_t seed) {
  Bitmap b(width, height);
  // Mixing the seed first keeps nearby seeds from starting the generator in similar states.
  std::uint32_t state = seed * 2654435761u + 1;
  for (int y = 0; y < height; ++y) {
    std::uint8_t* row = b.Row(y);
    for (int i = 0; i < 3 * width; ++i) {
      state = state * 1664525u + 1013904223u;
      // Only the top byte of each linear congruential step is kept, since its low bits repeat with
      // short periods.
      row[i] = std::uint8_t(state >> 24);
    }
  }
  return b;
}

Mask TargetPixels(const Bitmap& screen, const Bitmap& oldBitmap, const Bitmap& target) {
  Mask mask(screen.Width(), screen.Height());
  int strays = 0;
  for (int y = 0; y < screen.Height(); ++y) {
    for (int x = 0; x < screen.Width(); ++x) {
      const std::uint8_t* s = screen.Row(y) + 3 * x;
      // A pixel that matches the target counts as the target even where old and target agree.
      if (std::memcmp(s, target.Row(y) + 3 * x, 3) == 0) {
        mask.Set(x, y);
      } else if (std::memcmp(s, oldBitmap.Row(y) + 3 * x, 3) != 0 && strays++ < 5) {
        ADD_FAILURE() << "pixel (" << x << ", " << y << ") shows neither image";
      }
    }
  }
  return mask;
}

}  // namespace morvale::testing
