#pragma once
// Walks the parts of a rectangle that a clip region lets through, band by band and span by span,
// so drawing loops test the clip once per span and never per pixel.
#include <algorithm>

#include "raster/Geometry.h"
#include "raster/Region.h"

namespace morvale {

// Calls fn(top, bottom, left, right) for every piece of r inside clip (the whole of r when clip
// is null). Pieces come top to bottom, and left to right within a band; a band of several
// spans comes one row at a time.
template <class Fn>
void ForEachClippedSpan(const Region* clip, const Rect& r, Fn&& fn) {
  if (r.IsEmpty()) return;
  if (!clip) {
    fn(r.top, r.bottom, r.left, r.right);
    return;
  }
  const auto& bands = clip->Bands();
  const RegionSpan* spans = clip->Spans().data();
  auto band = std::upper_bound(bands.begin(), bands.end(), r.top,
                               [](int y, const RegionBand& b) { return y < b.bottom; });
  for (; band != bands.end() && band->top < r.bottom; ++band) {
    const int top = std::max(band->top, r.top), bottom = std::min(band->bottom, r.bottom);
    const RegionSpan* first = spans + band->first;
    const RegionSpan* last = first + band->count;
    const RegionSpan* from = std::upper_bound(first, last, r.left,
                                              [](int x, const RegionSpan& s) { return x < s.right; });
    const RegionSpan* to = from;
    while (to != last && to->left < r.right) ++to;
    if (to - from > 1 && bottom - top > 1) {
      // Several spans: row by row, so each row's memory is visited once and not once a span.
      for (int y = top; y < bottom; ++y)
        for (const RegionSpan* span = from; span != to; ++span)
          fn(y, y + 1, std::max(span->left, r.left), std::min(span->right, r.right));
      continue;
    }
    for (const RegionSpan* span = from; span != to; ++span)
      fn(top, bottom, std::max(span->left, r.left), std::min(span->right, r.right));
  }
}

}  // namespace morvale
