#pragma once
// The loading screen of show mode: black over the whole monitor, with "Loading in progress..."
// in white at the top left, shown while the show window unpacks the package.
#include <gtk/gtk.h>

#include "platform/EventLoop.h"
#include "screensaver/RunModeBackend.h"

namespace morvale {

class GtkLoadingScreen final : public BackendHold {
 public:
  // Shows the screen and serves loop until it has been drawn (a second at most).
  explicit GtkLoadingScreen(EventLoop& loop);
  ~GtkLoadingScreen() override;
  // Stays above window (a window manager keeps a transient window above its parent; without
  // one the screen is raised over it).
  void KeepAbove(GtkWindow* window);
  GtkLoadingScreen(const GtkLoadingScreen&) = delete;
  GtkLoadingScreen& operator=(const GtkLoadingScreen&) = delete;

 private:
  static gboolean OnDrawn(GtkWidget*, cairo_t*, gpointer self);

  GtkWidget* window_ = nullptr;
  bool drawn_ = false;
};

}  // namespace morvale
