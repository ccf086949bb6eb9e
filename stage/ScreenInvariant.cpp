#include "stage/ScreenInvariant.h"

#include <cstring>
#include <utility>

namespace morvale {

namespace {

bool SamePixel(const Bitmap& a, const Bitmap& b, int x, int y) {
  return std::memcmp(a.Row(y) + 3 * x, b.Row(y) + 3 * x, 3) == 0;
}

std::string Describe(int x, int y, const char* expected) {
  return "the screen's pixel " + std::to_string(x) + "," + std::to_string(y) + " is not the " + expected +
         " picture's";
}

// The first pixel of row y in [from, to) where a and b differ, or `to`.
int FirstDifference(const Bitmap& a, const Bitmap& b, int y, int from, int to) {
  if (from >= to || std::memcmp(a.Row(y) + 3 * from, b.Row(y) + 3 * from, 3 * std::size_t(to - from)) == 0) return to;
  while (from < to && SamePixel(a, b, from, y)) ++from;
  return from;
}

}  // namespace

std::optional<std::string> FindScreenFault(const Bitmap& screen, const Bitmap& old,
                                           const Bitmap& target, const ChangedArea& changed) {
  const int width = screen.Width(), height = screen.Height();
  if (old.Width() != width || old.Height() != height) return std::nullopt;
  const bool regionKnown = changed.region && target.Width() == width && target.Height() == height;
  const Rect bounds = Intersect(changed.bounds, screen.Bounds());
  for (int y = 0; y < height; ++y) {
    const bool rowInside = y >= bounds.top && y < bounds.bottom;
    const int left = rowInside ? bounds.left : width, right = rowInside ? bounds.right : width;
    for (const auto& [from, to] : {std::pair{0, left}, std::pair{right, width}}) {
      if (const int x = FirstDifference(screen, old, y, from, to); x < to) return Describe(x, y, "old");
    }
    if (!regionKnown) continue;
    for (int x = left; x < right; ++x) {
      const bool inside = changed.region->Contains(x, y);
      if (!SamePixel(screen, inside ? target : old, x, y)) return Describe(x, y, inside ? "target" : "old");
    }
  }
  return std::nullopt;
}

}  // namespace morvale
