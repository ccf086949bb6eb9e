#pragma once
// The show drawn into a window of another program: the one xscreensaver hands over, or the
// root window. The show follows that window's size and repaints it when uncovered; input,
// the cursor and the end of the show belong to the host.
#include <gtk/gtk.h>

#include "platform/Window.h"
#include "backends/gtk/GtkBitmapWindow.h"
#include "backends/gtk/PendingPaint.h"

namespace morvale {

class GtkEmbeddedShowWindow final : public Window {
 public:
  // windowId 0: the root window. Throws std::runtime_error when there is no such window.
  explicit GtkEmbeddedShowWindow(unsigned long windowId);
  ~GtkEmbeddedShowWindow() override;
  GtkEmbeddedShowWindow(const GtkEmbeddedShowWindow&) = delete;
  GtkEmbeddedShowWindow& operator=(const GtkEmbeddedShowWindow&) = delete;

  int ClientWidth() const override { return width_; }
  int ClientHeight() const override { return height_; }
  void Invalidate(const Rect& r) override;
  void Update() override;
  void ShowCursor(bool) override {}  // the host's business
  Point CursorPos() const override;
  void Close() override;
  void Present(const Bitmap& bitmap, const Rect& r) override;
  void PresentChanged(const Bitmap& bitmap, const Rect& r, const Region& changed) override;
  std::optional<XrgbPixels> OpenDisplayPixels() override { return presenter_.OpenPixels(); }
  void ShowDisplayPixels(const Rect& r) override;

 private:
  void ShowBuffer(const Rect& r);
  static GdkFilterReturn Filter(GdkXEvent* xevent, GdkEvent*, gpointer self);
  void Resized(int width, int height);

  GdkWindow* window_ = nullptr;
  BitmapPresenter presenter_;
  int width_ = 0, height_ = 0;
  PendingPaint pending_{[this] { Update(); }};
  bool closed_ = false;
  bool gone_ = false;
};

}  // namespace morvale
