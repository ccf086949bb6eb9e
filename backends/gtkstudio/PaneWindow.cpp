/*
 * Shows a drawing area whose contents come from a cairo RGB24 surface the size of the area.
 * Present converts the bitmap's 3-byte BGR rows into that surface and queues a redraw. Invalidate
 * collects the dirty area in invalid_. On each draw, Update first hands the dirty area to OnPaint,
 * which can Present into the surface; the whole surface is then painted. A new size replaces the
 * surface with a blank one and calls OnResize.
 */
#include "backends/gtkstudio/PaneWindow.h"

#include <algorithm>

#include "raster/Geometry.h"
#include "raster/PixelFormat.h"

namespace morvale {

PaneWindow::PaneWindow() : area_(gtk_drawing_area_new()) {
  // Sinks the floating reference, so the area outlives removal from its parent until the
  // destructor's unref.
  g_object_ref_sink(area_);
  gtk_widget_set_size_request(area_, 320, 180);
  g_signal_connect(area_, "draw", G_CALLBACK(OnDraw), this);
  g_signal_connect(area_, "size-allocate", G_CALLBACK(OnSizeAllocate), this);
  // The surface starts at 1x1 until the first size allocation.
  surface_ = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width_, height_);
}

PaneWindow::~PaneWindow() {
  // Disconnects first, so signals from the still-referenced area never reach a destroyed
  // PaneWindow.
  g_signal_handlers_disconnect_by_data(area_, this);
  g_object_unref(area_);
  cairo_surface_destroy(surface_);
}

void PaneWindow::Invalidate(const Rect& r) {
  // Clipped to the client area. For example, {-10,0,50,50} on a 320x180 pane becomes {0,0,50,50}.
  const Rect cut = Intersect(r, {0, 0, width_, height_});
  if (cut.IsEmpty()) return;
  invalid_ = Union(invalid_, cut);
  gtk_widget_queue_draw_area(area_, cut.left, cut.top, cut.right - cut.left, cut.bottom - cut.top);
}

void PaneWindow::Update() {
  if (invalid_.IsEmpty()) return;
  const Rect r = invalid_;
  // Cleared before OnPaint, so areas invalidated during painting wait for the next Update.
  invalid_ = {};
  if (OnPaint) OnPaint(r);
}

void PaneWindow::Present(const Bitmap& bitmap, const Rect& r) {
  // Clipped to both the pane and the bitmap.
  const Rect cut = Intersect(Intersect(r, {0, 0, width_, height_}), {0, 0, bitmap.Width(), bitmap.Height()});
  if (cut.IsEmpty()) return;
  // Pending cairo drawing is flushed before the pixels are written directly; marking the area
  // dirty afterwards tells cairo they changed.
  cairo_surface_flush(surface_);
  unsigned char* data = cairo_image_surface_get_data(surface_);
  const int stride = cairo_image_surface_get_stride(surface_);
  for (int y = cut.top; y < cut.bottom; ++y)
    BgrToXrgbRow(bitmap.Row(y) + cut.left * 3, reinterpret_cast<std::uint32_t*>(data + y * stride) + cut.left,
                 cut.right - cut.left);
  cairo_surface_mark_dirty_rectangle(surface_, cut.left, cut.top, cut.right - cut.left, cut.bottom - cut.top);
  gtk_widget_queue_draw_area(area_, cut.left, cut.top, cut.right - cut.left, cut.bottom - cut.top);
}

gboolean PaneWindow::OnDraw(GtkWidget*, cairo_t* cr, gpointer self) {
  auto* w = static_cast<PaneWindow*>(self);
  w->Update();
  cairo_set_source_surface(cr, w->surface_, 0, 0);
  cairo_paint(cr);
  return TRUE;
}

void PaneWindow::OnSizeAllocate(GtkWidget*, GdkRectangle* allocation, gpointer self) {
  auto* w = static_cast<PaneWindow*>(self);
  // Never below 1x1, so an empty allocation still gets a valid surface.
  const int width = std::max(1, allocation->width), height = std::max(1, allocation->height);
  if (width == w->width_ && height == w->height_) return;
  w->width_ = width;
  w->height_ = height;
  cairo_surface_destroy(w->surface_);
  w->surface_ = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
  if (w->OnResize) w->OnResize();
}

}  // namespace morvale
