/*
 * Keeps an XImageBuffer and a cairo image surface over the same pixels, so a frame can be put on
 * the window by the buffer itself or painted through cairo. CopyIn and the OpenPixels and
 * WrittenIn pair write those pixels: each first waits until the buffer may be written and flushes
 * cairo, and afterwards marks the written area dirty so cairo drops anything it cached there. Show
 * and PaintOn then take the pixels to the screen. Resize replaces buffer and surface together, so
 * the surface never refers to a freed buffer.
 */
#include "backends/gtk/BitmapPresenter.h"

#include <algorithm>
#include <cstring>

#include "backends/gtk/XImageBuffer.h"
#include "raster/ClipSpans.h"
#include "raster/Geometry.h"
#include "raster/PixelFormat.h"

namespace morvale {

BitmapPresenter::BitmapPresenter() = default;

BitmapPresenter::~BitmapPresenter() {
  if (surface_) cairo_surface_destroy(surface_);
}

void BitmapPresenter::Resize(int width, int height) {
  // The buffer_ test makes the first call build a buffer even when the size asked equals the
  // initial 0 by 0.
  if (width == width_ && height == height_ && buffer_) return;
  auto grown = std::make_unique<XImageBuffer>(width, height);
  // Only the overlap is kept, at 4 bytes a pixel: growing 800 by 600 to 1024 by 768 copies 600
  // rows of 3200 bytes, and the rest of the new buffer is left as XImageBuffer made it.
  if (buffer_) {
    const int w = std::min(buffer_->Width(), grown->Width());
    for (int y = 0, h = std::min(buffer_->Height(), grown->Height()); y < h; ++y)
      std::memcpy(grown->Row(y), buffer_->Row(y), std::size_t(w) * 4);
  }
  // The old surface points into the old buffer, so it goes first; the move below frees that
  // buffer.
  if (surface_) cairo_surface_destroy(surface_);
  buffer_ = std::move(grown);
  // The buffer's own stride is passed, since a row may be longer than four bytes times the width.
  surface_ = cairo_image_surface_create_for_data(buffer_->Data(), CAIRO_FORMAT_RGB24,
                                                 buffer_->Width(), buffer_->Height(),
                                                 buffer_->Stride());
  width_ = width;
  height_ = height;
}

void BitmapPresenter::CopyIn(const Bitmap& bitmap, const Rect& r, const Region* only) {
  if (!buffer_) return;
  // Cut to the window and to the bitmap: r {-10, 0, 100, 50} on a 1920 by 1080 window becomes {0,
  // 0, 100, 50}.
  const Rect cut = Intersect(Intersect(r, Rect{0, 0, width_, height_}), bitmap.Bounds());
  if (cut.IsEmpty()) return;
  // Waits until the buffer may be written again, then flushes so no drawing cairo still holds is
  // written over these pixels later.
  buffer_->WaitUntilWritable();
  cairo_surface_flush(surface_);
  // A whole area beyond the processor's caches (a full-screen frame) is written past them; the
  // spans of a region are not, each streamed row ending with a fence.
  const auto convert =
      !only && FrameOutgrowsCaches(std::int64_t(cut.Width()) * cut.Height()) ? BgrToXrgbRowStreaming
                                                                            : BgrToXrgbRow;
  ForEachClippedSpan(only, cut, [&](int top, int bottom, int left, int right) {
    for (int y = top; y < bottom; ++y)
      convert(bitmap.Row(y) + 3 * std::size_t(left), buffer_->Row(y) + left, right - left);
  });
  // The whole cut is marked, even when only the region's spans were written.
  cairo_surface_mark_dirty_rectangle(surface_, cut.left, cut.top, cut.Width(), cut.Height());
}

std::optional<XrgbPixels> BitmapPresenter::OpenPixels() {
  if (!buffer_) return std::nullopt;
  buffer_->WaitUntilWritable();
  cairo_surface_flush(surface_);
  // The stride divided by 4 is the row length in pixels.
  return XrgbPixels{buffer_->Row(0), buffer_->Stride() / 4, width_, height_};
}

// Does nothing before the first Resize or for an area wholly outside the window.
void BitmapPresenter::WrittenIn(const Rect& r) {
  const Rect cut = Intersect(r, Rect{0, 0, width_, height_});
  if (surface_ && !cut.IsEmpty())
    cairo_surface_mark_dirty_rectangle(surface_, cut.left, cut.top, cut.Width(), cut.Height());
}

void BitmapPresenter::Show(GdkWindow* window, const Rect& r) {
  if (!buffer_ || !window || !gdk_window_is_viewable(window)) return;
  const Rect cut = Intersect(r, Rect{0, 0, width_, height_});
  if (cut.IsEmpty()) return;
  if (buffer_->CanPut(window))
    buffer_->Put(window, cut);
  else
    ShowWithCairo(window, cut);
}

// The drawing is limited to r, and the surface sits at the origin so buffer and window coordinates
// match; the flush sends it to the server without waiting for the loop.
void BitmapPresenter::ShowWithCairo(GdkWindow* window, const Rect& r) {
  const cairo_rectangle_int_t area{r.left, r.top, r.Width(), r.Height()};
  cairo_region_t* region = cairo_region_create_rectangle(&area);
  GdkDrawingContext* context = gdk_window_begin_draw_frame(window, region);
  cairo_t* cr = gdk_drawing_context_get_cairo_context(context);
  cairo_set_source_surface(cr, surface_, 0, 0);
  cairo_rectangle(cr, area.x, area.y, area.width, area.height);
  cairo_fill(cr);
  gdk_window_end_draw_frame(window, context);
  cairo_region_destroy(region);
  gdk_display_flush(gdk_window_get_display(window));
}

// Paints the whole surface; the handler's clip limits what reaches the window.
void BitmapPresenter::PaintOn(cairo_t* cr) {
  if (!surface_) return;
  cairo_set_source_surface(cr, surface_, 0, 0);
  cairo_paint(cr);
}

bool BitmapPresenter::PutsOn(GdkWindow* window) const { return buffer_ && window && buffer_->CanPut(window); }

bool BitmapPresenter::SharesMemoryWithServer() const { return buffer_ && buffer_->Shared(); }

}  // namespace morvale
