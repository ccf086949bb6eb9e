#pragma once
// Pixel sets as sorted bands of sorted, non-overlapping spans. A band covers rows
// [top, bottom); its spans cover columns [left, right).
#include <cstdint>
#include <span>
#include <vector>

#include "raster/Geometry.h"

namespace morvale {

struct RegionSpan {
  int left, right;
  friend bool operator==(const RegionSpan&, const RegionSpan&) = default;
};
struct RegionBand {
  int top, bottom;
  std::uint32_t first, count;  // spans()[first .. first + count)
  friend bool operator==(const RegionBand&, const RegionBand&) = default;
};

class Region {
 public:
  enum class Mode { Union, Intersect, Xor, Diff };  // Diff: a without b

  Region() = default;  // empty
  // A region's storage goes to its thread's spare vectors (raster/SpareVectors) when the region
  // ends or is assigned over, and the next region built there takes it.
  Region(const Region& other);
  Region(Region&& other) noexcept = default;
  Region& operator=(const Region& other) = default;  // vector assignment keeps the storage
  Region& operator=(Region&& other) noexcept;
  ~Region();
  // Zero or negative extent gives an empty region.
  static Region FromRect(int x1, int y1, int x2, int y2);
  static Region FromRect(const Rect& r) { return FromRect(r.left, r.top, r.right, r.bottom); }
  // Corner ellipse (ew, eh) cut to the rectangle's own width and height.
  static Region FromRoundRect(int x1, int y1, int x2, int y2, int ew, int eh);
  // Closed polygon, non-zero winding rule; a pixel belongs when its centre lies inside.
  static Region FromPolygon(std::span<const Point> points);
  // The union of many rectangles, built in one pass (collect, sort, sweep).
  static Region FromRects(std::span<const Rect> rects);

  // dest := a <mode> b; dest may be a or b.
  static void Combine(Region& dest, const Region& a, const Region& b, Mode mode);

  bool Empty() const { return bands_.empty(); }
  bool Contains(int x, int y) const;
  Rect Bounds() const;
  long long Area() const;
  const std::vector<RegionBand>& Bands() const { return bands_; }
  const std::vector<RegionSpan>& Spans() const { return spans_; }

  friend bool operator==(const Region&, const Region&) = default;

 private:
  friend class RegionBuilder;
  std::vector<RegionBand> bands_;
  std::vector<RegionSpan> spans_;
};

}  // namespace morvale
