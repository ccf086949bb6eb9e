/*
 * Tracks damage as a bounding rectangle plus an optional exact region; without the region, the
 * whole rectangle counts. ClipTo and rectangle adds change only bounds_. Tight therefore
 * intersects the region with bounds_ whenever they differ.
 */
#include "stage/Damage.h"

#include <utility>

namespace morvale {

namespace {

// Inner lies inside outer exactly when their union is outer.
bool Inside(const Rect& inner, const Rect& outer) { return Union(inner, outer) == outer; }

}  // namespace

Damage::Damage(Region exact, bool holdsTarget) {
  // An empty region leaves the default state untouched.
  if (exact.Empty()) return;
  bounds_ = exact.Bounds();
  exact_ = std::move(exact);
  holdsTarget_ = holdsTarget;
}

bool Damage::Covers(int x, int y) const {
  if (x < bounds_.left || x >= bounds_.right || y < bounds_.top || y >= bounds_.bottom) return false;
  return !exact_ || exact_->Contains(x, y);
}

void Damage::Add(const Rect& r) {
  if (r.IsEmpty()) return;
  bounds_ = Union(bounds_, r);
  Widen();
}

void Damage::Add(const Damage& other) {
  if (other.Empty()) return;
  if (!other.exact_) {
    Add(other.bounds_);
  } else if (Empty()) {
    *this = other;
  } else if (!exact_) {
    bounds_ = Union(bounds_, other.bounds_);
  } else {
    // Both sides are trimmed to their bounds before the union.
    Region::Combine(*exact_, Tight(), other.Tight(), Region::Mode::Union);
    bounds_ = Union(bounds_, other.bounds_);
    // Target holding survives only when both parts hold it.
    holdsTarget_ = holdsTarget_ && other.holdsTarget_;
  }
}

void Damage::ClipTo(const Rect& r) {
  bounds_ = Intersect(bounds_, r);
  if (bounds_.IsEmpty()) Clear();
}

Region Damage::Tight() const {
  // When clipping has left the region within bounds_, the region is returned as it is, with no
  // intersection.
  if (Inside(exact_->Bounds(), bounds_)) return *exact_;
  Region cut;
  Region::Combine(cut, *exact_, Region::FromRect(bounds_), Region::Mode::Intersect);
  return cut;
}

}  // namespace morvale
