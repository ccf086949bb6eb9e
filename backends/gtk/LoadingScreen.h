#pragma once
// The loading screen of show mode: black over the whole monitor, with "Loading in progress..."
// in white at the top left, shown while the show window unpacks the package.
#include <gtk/gtk.h>

#include <functional>

#include "platform/EventLoop.h"
#include "screensaver/RunModeBackend.h"

namespace morvale {

class GtkLoadingScreen final : public BackendHold {
 public:
  // Shows the screen and serves loop until it has been drawn (a second at most). Keys pressed
  // on it go to onKeyDown, coded as a window's OnKeyDown has them.
  GtkLoadingScreen(EventLoop& loop, std::function<void(int key)> onKeyDown);
  ~GtkLoadingScreen() override;
  // Stays above window (a window manager keeps a transient window above its parent; without
  // one the screen is raised over it).
  void KeepAbove(GtkWindow* window);
  GtkLoadingScreen(const GtkLoadingScreen&) = delete;
  GtkLoadingScreen& operator=(const GtkLoadingScreen&) = delete;

  GtkWidget* Widget() const { return window_; }

 private:
  static gboolean OnDrawn(GtkWidget*, cairo_t*, gpointer self);
  static gboolean OnKeyPress(GtkWidget*, GdkEventKey* event, gpointer self);

  std::function<void(int key)> onKeyDown_;
  GtkWidget* window_ = nullptr;
  bool drawn_ = false;
};

}  // namespace morvale
