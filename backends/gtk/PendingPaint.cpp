/*
 * Gathers repaint rectangles into one bounding area with at most one idle source pending; that
 * source calls update, and the destructor removes it if it is still waiting.
 */
#include "backends/gtk/PendingPaint.h"

#include <algorithm>

#include "raster/Geometry.h"

namespace morvale {

PendingPaint::~PendingPaint() {
  if (idle_) g_source_remove(idle_);
}

void PendingPaint::Add(const Rect& r, int clientWidth, int clientHeight) {
  const Rect cut = Intersect(r, Rect{0, 0, clientWidth, clientHeight});
  if (cut.IsEmpty()) return;
  area_ = Union(area_, cut);
  if (!idle_) idle_ = g_idle_add(OnIdle, this);
}

Rect PendingPaint::Take() {
  const Rect r = area_;
  area_ = Rect{};
  return r;
}

gboolean PendingPaint::OnIdle(gpointer self) {
  auto* pending = static_cast<PendingPaint*>(self);
  // Cleared before update_ runs, so an Add made during it schedules a new call.
  pending->idle_ = 0;
  pending->update_();
  return G_SOURCE_REMOVE;
}

}  // namespace morvale
