#include "raster/Region.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "raster/SpareVectors.h"

namespace morvale {

Region::Region(const Region& other)
    : bands_(SpareVectors<RegionBand>::OfThisThread().Take()),
      spans_(SpareVectors<RegionSpan>::OfThisThread().Take()) {
  bands_.assign(other.bands_.begin(), other.bands_.end());
  spans_.assign(other.spans_.begin(), other.spans_.end());
}

Region& Region::operator=(Region&& other) noexcept {
  if (this != &other) {
    SpareVectors<RegionBand>::OfThisThread().Give(bands_);
    SpareVectors<RegionSpan>::OfThisThread().Give(spans_);
    bands_ = std::move(other.bands_);
    spans_ = std::move(other.spans_);
  }
  return *this;
}

Region::~Region() {
  SpareVectors<RegionBand>::OfThisThread().Give(bands_);
  SpareVectors<RegionSpan>::OfThisThread().Give(spans_);
}

// Appends bands top to bottom and merges a band into the one above it when they touch and
// hold the same spans, so equal pixel sets always have the same representation.
class RegionBuilder {
 public:
  void AddBand(int top, int bottom, const RegionSpan* spans, std::size_t n) {
    if (n == 0 || top >= bottom) return;
    auto& bands = region_.bands_;
    auto& all = region_.spans_;
    if (!bands.empty()) {
      RegionBand& last = bands.back();
      if (last.bottom == top && last.count == n &&
          std::equal(spans, spans + n, all.begin() + last.first)) {
        last.bottom = bottom;
        return;
      }
    }
    bands.push_back({top, bottom, std::uint32_t(all.size()), std::uint32_t(n)});
    all.insert(all.end(), spans, spans + n);
  }
  void AddBand(int top, int bottom, const std::vector<RegionSpan>& spans) {
    AddBand(top, bottom, spans.data(), spans.size());
  }
  RegionBuilder() {
    region_.bands_ = SpareVectors<RegionBand>::OfThisThread().Take();
    region_.spans_ = SpareVectors<RegionSpan>::OfThisThread().Take();
  }
  Region Take() { return std::move(region_); }

 private:
  Region region_;
};

namespace {

// Floor and ceiling of a / b for b > 0, correct for negative a.
long long FloorDiv(long long a, long long b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }
long long CeilDiv(long long a, long long b) { return -FloorDiv(-a, b); }

bool Keep(bool inA, bool inB, Region::Mode mode) {
  switch (mode) {
    case Region::Mode::Union: return inA || inB;
    case Region::Mode::Intersect: return inA && inB;
    case Region::Mode::Xor: return inA != inB;
    case Region::Mode::Diff: return inA && !inB;
  }
  return false;
}

// Walks the edges of both sorted span lists together and keeps the runs where the mode holds.
void CombineSpans(const RegionSpan* a, std::size_t na, const RegionSpan* b, std::size_t nb,
                  Region::Mode mode, std::vector<RegionSpan>& out) {
  out.clear();
  constexpr long long kEnd = std::numeric_limits<long long>::max();
  auto edge = [](const RegionSpan* s, std::size_t n, std::size_t i) -> long long {
    if (i >= 2 * n) return kEnd;
    return (i & 1) ? s[i / 2].right : s[i / 2].left;
  };
  std::size_t i = 0, j = 0;
  bool inA = false, inB = false, in = false;
  int start = 0;
  for (;;) {
    const long long xa = edge(a, na, i), xb = edge(b, nb, j);
    const long long x = std::min(xa, xb);
    if (x == kEnd) break;
    if (xa == x) inA = !inA, ++i;
    if (xb == x) inB = !inB, ++j;
    const bool now = Keep(inA, inB, mode);
    if (now == in) continue;
    if (now) start = int(x);
    else out.push_back({start, int(x)});
    in = now;
  }
}

// An edge of a polygon crossing the centre line of a row, upwards (-1) or downwards (+1).
struct Crossing {
  int row, column, direction;
};

}  // namespace

Region Region::FromRect(int x1, int y1, int x2, int y2) {
  RegionBuilder builder;
  if (x2 > x1 && y2 > y1) {
    const RegionSpan span{x1, x2};
    builder.AddBand(y1, y2, &span, 1);
  }
  return builder.Take();
}

Region Region::FromRects(std::span<const Rect> rects) {
  ScratchVector<Rect> byTopStorage;
  std::vector<Rect>& byTop = *byTopStorage;
  byTop.reserve(rects.size());
  for (const Rect& r : rects)
    if (!r.IsEmpty()) byTop.push_back(r);
  if (byTop.empty()) return {};
  std::sort(byTop.begin(), byTop.end(), [](const Rect& p, const Rect& q) { return p.top < q.top; });

  // Every top and bottom starts a new elementary band.
  ScratchVector<int> ysStorage;
  std::vector<int>& ys = *ysStorage;
  ys.reserve(byTop.size() * 2);
  for (const Rect& r : byTop) {
    ys.push_back(r.top);
    ys.push_back(r.bottom);
  }
  std::sort(ys.begin(), ys.end());
  ys.erase(std::unique(ys.begin(), ys.end()), ys.end());

  auto byLeft = [](const Rect* p, const Rect* q) { return p->left < q->left; };
  ScratchVector<const Rect*> activeStorage;
  std::vector<const Rect*>& active = *activeStorage;  // covering the current band, sorted by left
  RegionBuilder builder;  // first, so that it takes the storage the last region left
  ScratchVector<RegionSpan> rowStorage;
  std::vector<RegionSpan>& row = *rowStorage;
  std::size_t next = 0;
  for (std::size_t k = 0; k + 1 < ys.size(); ++k) {
    const int y = ys[k], yn = ys[k + 1];
    std::erase_if(active, [y](const Rect* r) { return r->bottom <= y; });
    const std::size_t old = active.size();
    while (next < byTop.size() && byTop[next].top == y) active.push_back(&byTop[next++]);
    if (active.size() != old) {
      std::sort(active.begin() + old, active.end(), byLeft);
      std::inplace_merge(active.begin(), active.begin() + old, active.end(), byLeft);
    }
    row.clear();
    for (const Rect* r : active) {
      if (!row.empty() && r->left <= row.back().right) row.back().right = std::max(row.back().right, r->right);
      else row.push_back({r->left, r->right});
    }
    builder.AddBand(y, yn, row);
  }
  return builder.Take();
}

Region Region::FromRoundRect(int x1, int y1, int x2, int y2, int ew, int eh) {
  if (x2 <= x1 || y2 <= y1) return {};
  const long long w = (long long)x2 - x1, h = (long long)y2 - y1;
  // The ellipse is cut to the rectangle, so a too-large corner gives half-ellipse ends.
  const long long ex = std::clamp<long long>(ew, 0, w), ey = std::clamp<long long>(eh, 0, h);
  if (ex == 0 || ey == 0) return FromRect(x1, y1, x2, y2);

  // Everything is kept in half pixels so the test on pixel centres is exact integer arithmetic:
  // with rx = ex/2 and ry = ey/2, a centre at distances (dx, dy) beyond the straight part is
  // inside when (2dx)^2 ey^2 + (2dy)^2 ex^2 <= ex^2 ey^2.
  const bool exact = ex <= 46340 && ey <= 46340;
  RegionBuilder builder;
  for (long long y = y1; y < y2; ++y) {
    const long long c2 = 2 * y + 1;  // twice the centre row
    const long long dy2 = std::max({0LL, 2LL * y1 + ey - c2, c2 - (2LL * y2 - ey)});
    long long dmax;  // the largest twice-distance dx2 still inside on this row
    if (dy2 == 0) {
      dmax = ex;
    } else if (exact) {
      const long long limit = ex * ex * ey * ey - dy2 * dy2 * ex * ex;
      if (limit < 0) continue;
      dmax = (long long)std::sqrt(double(limit)) / ey;
      while ((dmax + 1) * (dmax + 1) * ey * ey <= limit) ++dmax;
      while (dmax > 0 && dmax * dmax * ey * ey > limit) --dmax;
    } else {
      const double t = 1.0 - double(dy2) * double(dy2) / (double(ey) * double(ey));
      if (t < 0) continue;
      dmax = (long long)std::floor(double(ex) * std::sqrt(t));
    }
    // Left end: 2*x1 + ex - (2x + 1) <= dmax; right end: (2x + 1) - (2*x2 - ex) <= dmax.
    const long long left = std::max<long long>(x1, CeilDiv(2LL * x1 + ex - 1 - dmax, 2));
    const long long right = std::min<long long>(x2, FloorDiv(2LL * x2 - ex - 1 + dmax, 2) + 1);
    if (right <= left) continue;
    const RegionSpan span{int(left), int(right)};
    builder.AddBand(int(y), int(y + 1), &span, 1);
  }
  return builder.Take();
}

Region Region::FromPolygon(std::span<const Point> points) {
  const std::size_t n = points.size();
  if (n < 3) return {};
  // Each edge crosses the centre line y + 0.5 of the rows it spans; the crossing is recorded as
  // the first column whose centre lies at or right of it, so a centre on an edge belongs to the
  // shape on the edge's right, and neighbouring polygons share no pixel.
  std::vector<Crossing> crossings;
  for (std::size_t i = 0; i < n; ++i) {
    const Point p = points[i], q = points[(i + 1) % n];
    if (p.y == q.y) continue;
    const int direction = q.y > p.y ? 1 : -1;
    const Point lo = direction > 0 ? p : q, hi = direction > 0 ? q : p;
    const long long dy = (long long)hi.y - lo.y, dx = (long long)hi.x - lo.x;
    for (long long y = lo.y; y < hi.y; ++y) {
      // Crossing x = lo.x + (y + 0.5 - lo.y) dx / dy; the first column with centre >= x is
      // ceil(x - 0.5) = ceil(((2 lo.x - 1) dy + (2y + 1 - 2 lo.y) dx) / (2 dy)).
      const long long num = (2LL * lo.x - 1) * dy + (2 * y + 1 - 2LL * lo.y) * dx;
      crossings.push_back({int(y), ClampToInt(CeilDiv(num, 2 * dy)), direction});
    }
  }
  std::sort(crossings.begin(), crossings.end(), [](const Crossing& a, const Crossing& b) {
    return a.row != b.row ? a.row < b.row : a.column < b.column;
  });
  RegionBuilder builder;
  std::vector<RegionSpan> row;
  for (std::size_t i = 0; i < crossings.size();) {
    const int y = crossings[i].row;
    row.clear();
    int winding = 0, start = 0;
    for (; i < crossings.size() && crossings[i].row == y; ++i) {
      const int x = crossings[i].column;
      const int before = winding;
      winding += crossings[i].direction;
      if (before == 0 && winding != 0) {
        start = x;
      } else if (before != 0 && winding == 0 && x > start) {
        if (!row.empty() && row.back().right >= start) row.back().right = x;
        else row.push_back({start, x});
      }
    }
    builder.AddBand(y, y + 1, row);
  }
  return builder.Take();
}

void Region::Combine(Region& dest, const Region& a, const Region& b, Mode mode) {
  RegionBuilder builder;
  ScratchVector<RegionSpan> rowStorage;
  std::vector<RegionSpan>& row = *rowStorage;
  const std::size_t na = a.bands_.size(), nb = b.bands_.size();
  std::size_t ia = 0, ib = 0;
  long long y = std::numeric_limits<long long>::max();
  if (na) y = std::min<long long>(y, a.bands_[0].top);
  if (nb) y = std::min<long long>(y, b.bands_[0].top);
  for (;;) {
    while (ia < na && a.bands_[ia].bottom <= y) ++ia;
    while (ib < nb && b.bands_[ib].bottom <= y) ++ib;
    if (ia == na && ib == nb) break;
    const bool inA = ia < na && a.bands_[ia].top <= y;
    const bool inB = ib < nb && b.bands_[ib].top <= y;
    long long next = std::numeric_limits<long long>::max();
    if (ia < na) next = std::min<long long>(next, inA ? a.bands_[ia].bottom : a.bands_[ia].top);
    if (ib < nb) next = std::min<long long>(next, inB ? b.bands_[ib].bottom : b.bands_[ib].top);
    if (inA || inB) {
      const RegionSpan* sa = inA ? a.spans_.data() + a.bands_[ia].first : nullptr;
      const RegionSpan* sb = inB ? b.spans_.data() + b.bands_[ib].first : nullptr;
      CombineSpans(sa, inA ? a.bands_[ia].count : 0, sb, inB ? b.bands_[ib].count : 0, mode, row);
      builder.AddBand(int(y), int(next), row);
    }
    y = next;
  }
  dest = builder.Take();
}

bool Region::Contains(int x, int y) const {
  auto band = std::upper_bound(bands_.begin(), bands_.end(), y,
                               [](int v, const RegionBand& b) { return v < b.bottom; });
  if (band == bands_.end() || band->top > y) return false;
  const RegionSpan* first = spans_.data() + band->first;
  const RegionSpan* last = first + band->count;
  auto span = std::upper_bound(first, last, x, [](int v, const RegionSpan& s) { return v < s.right; });
  return span != last && span->left <= x;
}

Rect Region::Bounds() const {
  if (bands_.empty()) return {};
  Rect r{std::numeric_limits<int>::max(), bands_.front().top, std::numeric_limits<int>::min(),
         bands_.back().bottom};
  for (const RegionBand& b : bands_) {
    r.left = std::min(r.left, spans_[b.first].left);
    r.right = std::max(r.right, spans_[b.first + b.count - 1].right);
  }
  return r;
}

long long Region::Area() const {
  long long area = 0;
  for (const RegionBand& b : bands_) {
    long long width = 0;
    for (std::uint32_t k = 0; k < b.count; ++k) width += (long long)spans_[b.first + k].right - spans_[b.first + k].left;
    area += width * ((long long)b.bottom - b.top);
  }
  return area;
}

}  // namespace morvale
