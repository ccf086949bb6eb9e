/*
 * Checks pixel by pixel that the stage's bitmaps hold what their damage claims. FindScreenFault
 * requires the screen to match the old bitmap outside the damage's bounds; for an exact damage it
 * also requires the old picture outside the region and, where the damage holds the target, the
 * target inside it. FindBufferFault requires the buffer to match the screen wherever neither
 * damage covers. Both compare three bytes per pixel and return a text naming the first pixel at
 * fault.
 */
#include "stage/ScreenInvariant.h"

#include <cstring>
#include <utility>

namespace morvale {

namespace {

// Compares the three bytes of column x in row y of both bitmaps.
bool SamePixel(const Bitmap& a, const Bitmap& b, int x, int y) {
  return std::memcmp(a.Row(y) + 3 * x, b.Row(y) + 3 * x, 3) == 0;
}

std::string Describe(const char* bitmap, int x, int y, const char* expected) {
  return std::string(bitmap) + "'s pixel " + std::to_string(x) + "," + std::to_string(y) +
         " is not the " + expected;
}

// The first pixel of row y in [from, to) where a and b differ, or `to`.
int FirstDifference(const Bitmap& a, const Bitmap& b, int y, int from, int to) {
  // One memcmp over the whole span settles the usual equal case; only a differing span is scanned
  // pixel by pixel, and an empty span returns `to` at once.
  if (from >= to || std::memcmp(a.Row(y) + 3 * from, b.Row(y) + 3 * from, 3 * std::size_t(to - from)) == 0) return to;
  while (from < to && SamePixel(a, b, from, y)) ++from;
  return from;
}

bool SameSize(const Bitmap& a, const Bitmap& b) {
  return a.Width() == b.Width() && a.Height() == b.Height();
}

}  // namespace

std::optional<std::string> FindScreenFault(const Bitmap& screen, const Bitmap& old,
                                           const Bitmap& target, const Damage& differs,
                                           const char* name) {
  const int width = screen.Width(), height = screen.Height();
  // Bitmaps of different sizes claim nothing, and the row reads below rely on equal widths.
  if (!SameSize(screen, old)) return std::nullopt;
  const Region* exact = differs.Exact();
  const bool holdsTarget = differs.HoldsTarget() && SameSize(screen, target);
  // Clipping to the screen keeps the column ranges below inside each row.
  const Rect bounds = Intersect(differs.Bounds(), screen.Bounds());
  for (int y = 0; y < height; ++y) {
    const bool rowInside = y >= bounds.top && y < bounds.bottom;
    // A row outside the bounds gets left = right = width, so its spans are the whole row and an
    // empty one: for width 10, [0, 10) and [10, 10).
    const int left = rowInside ? bounds.left : width, right = rowInside ? bounds.right : width;
    for (const auto& [from, to] : {std::pair{0, left}, std::pair{right, width}}) {
      if (const int x = FirstDifference(screen, old, y, from, to); x < to)
        return Describe(name, x, y, "old picture's");
    }
    // A rectangle damage lets every pixel inside its bounds differ.
    if (!exact) continue;
    for (int x = left; x < right; ++x) {
      const bool inside = exact->Contains(x, y);
      // A region that does not hold the target lets its pixels differ freely.
      if (inside && !holdsTarget) continue;
      if (!SamePixel(screen, inside ? target : old, x, y))
        return Describe(name, x, y, inside ? "target picture's" : "old picture's");
    }
  }
  return std::nullopt;
}

std::optional<std::string> FindBufferFault(const Bitmap& buffer, const Bitmap& screen,
                                           const Damage& bufferLags, const Damage& windowUnpainted) {
  if (!SameSize(buffer, screen)) return std::nullopt;
  for (int y = 0; y < screen.Height(); ++y) {
    // The scan resumes at x + 1 after each difference, so every differing pixel is tested against
    // both damages.
    for (int x = FirstDifference(buffer, screen, y, 0, screen.Width()); x < screen.Width();
         x = FirstDifference(buffer, screen, y, x + 1, screen.Width())) {
      if (!bufferLags.Covers(x, y) && !windowUnpainted.Covers(x, y))
        return Describe("the buffer", x, y, "screen's");
    }
  }
  return std::nullopt;
}

}  // namespace morvale
