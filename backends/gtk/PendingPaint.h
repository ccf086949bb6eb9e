#pragma once
// The area of a window waiting to be repainted. Like the system's paint message, the repaint
// comes by itself when the loop has nothing else to do, unless Update takes the area first.
#include <glib.h>

#include <functional>
#include <utility>

#include "raster/Geometry.h"

namespace morvale {

class PendingPaint {
 public:
  // update runs from the idle call; it is expected to Take the area.
  explicit PendingPaint(std::function<void()> update) : update_(std::move(update)) {}
  ~PendingPaint();
  PendingPaint(const PendingPaint&) = delete;
  PendingPaint& operator=(const PendingPaint&) = delete;

  // Adds r, cut to the client area (kept as one bounding rectangle).
  void Add(const Rect& r, int clientWidth, int clientHeight);
  // The area, which is empty afterwards.
  Rect Take();

 private:
  static gboolean OnIdle(gpointer self);

  std::function<void()> update_;
  Rect area_;
  guint idle_ = 0;
};

}  // namespace morvale
