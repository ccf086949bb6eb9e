#pragma once
// Where a bitmap may differ from what it should hold: nothing, one rectangle (every pixel in it
// may differ), or exact (the pixels of a region, inside the bounds, differ). An exact damage also
// says whether the bitmap holds the new picture at those pixels (a region style's frame) or only
// that they may differ (a pivot's turned picture). The rectangle case allocates nothing, and
// clipping an exact damage only narrows its bounds, so a frame pays for region work only where it
// asks for it.
#include <optional>

#include "raster/Geometry.h"
#include "raster/Region.h"

namespace morvale {

class Damage {
 public:
  Damage() = default;
  explicit Damage(const Rect& r) : bounds_(r.IsEmpty() ? Rect{} : r) {}
  // An empty region is no damage. holdsTarget: the bitmap holds the new picture at its pixels.
  explicit Damage(Region exact, bool holdsTarget = true);

  bool Empty() const { return bounds_.IsEmpty(); }
  const Rect& Bounds() const { return bounds_; }
  // For an exact damage, the region whose pixels inside Bounds() differ; null for a rectangle
  // (or nothing). The region may reach beyond the bounds after ClipTo.
  const Region* Exact() const { return exact_ ? &*exact_ : nullptr; }
  bool IsExact() const { return exact_.has_value(); }
  // Exact, with the new picture at its pixels.
  bool HoldsTarget() const { return exact_.has_value() && holdsTarget_; }
  // Whether the pixel at x, y may differ.
  bool Covers(int x, int y) const;
  // The pixels that may differ, as a region (the rectangle's, or the exact one's inside the
  // bounds).
  Region Pixels() const { return exact_ ? Tight() : Region::FromRect(bounds_); }

  void Clear() { *this = Damage{}; }
  // A rectangle added makes the damage a rectangle: the bounds of both.
  void Add(const Rect& r);
  // An exact damage added to nothing or to an exact one keeps it exact (the regions' union,
  // holding the new picture where both did); added to a rectangle it widens the rectangle.
  void Add(const Damage& other);
  // Keeps only what lies inside r.
  void ClipTo(const Rect& r);
  // Forgets which pixels inside the bounds differ: the bounds become the damage.
  void Widen() {
    exact_.reset();
    holdsTarget_ = false;
  }

  friend bool operator==(const Damage&, const Damage&) = default;

 private:
  // The region cut to the bounds where it reaches beyond them.
  Region Tight() const;

  Rect bounds_;
  std::optional<Region> exact_;
  bool holdsTarget_ = false;
};

}  // namespace morvale
