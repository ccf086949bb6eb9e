#pragma once
// A morvale::Window over a drawing area inside another window (the Studio's preview pane): its
// owner presents bitmaps into a back buffer of display pixels, which the area draws unscaled.
#include <gtk/gtk.h>

#include <vector>

#include "platform/Window.h"

namespace morvale {

class PaneWindow final : public Window {
 public:
  PaneWindow();
  ~PaneWindow() override;
  PaneWindow(const PaneWindow&) = delete;
  PaneWindow& operator=(const PaneWindow&) = delete;

  GtkWidget* Widget() const { return area_; }

  int ClientWidth() const override { return width_; }
  int ClientHeight() const override { return height_; }
  void Invalidate(const Rect& r) override;
  void Update() override;
  void ShowCursor(bool) override {}
  Point CursorPos() const override { return {}; }
  void Close() override {}
  void Present(const Bitmap& bitmap, const Rect& r) override;

 private:
  static gboolean OnDraw(GtkWidget*, cairo_t* cr, gpointer self);
  static void OnSizeAllocate(GtkWidget*, GdkRectangle* allocation, gpointer self);

  GtkWidget* area_;
  cairo_surface_t* surface_ = nullptr;
  int width_ = 1, height_ = 1;
  Rect invalid_{};
};

}  // namespace morvale
