#pragma once
// The back buffer of a GdkWindow: 24-bit bitmaps are converted into it (only the area given),
// and that area is put on the window at once (outside a draw handler) or painted by the draw
// handler that asks for it.
//
// On an X server whose visual takes 32-bit pixels the buffer is an XImage, in memory shared with
// the server where it offers MIT-SHM: a frame is then one XShmPutImage of the changed area, and
// the server's completion event says when the buffer may be written again, so the program never
// waits for the server unless the server is a whole frame behind. Elsewhere cairo draws it.
#include <gtk/gtk.h>

#include <cstdint>
#include <memory>
#include <optional>

#include "raster/Bitmap.h"
#include "raster/PixelFormat.h"

namespace morvale {

class XImageBuffer;

class BitmapPresenter {
 public:
  BitmapPresenter();
  ~BitmapPresenter();
  BitmapPresenter(const BitmapPresenter&) = delete;
  BitmapPresenter& operator=(const BitmapPresenter&) = delete;

  // Sizes the buffer, keeping what it holds where the sizes overlap.
  void Resize(int width, int height);
  // Converts r of bitmap into the buffer (r cut to both); with `only`, just its pixels inside r.
  void CopyIn(const Bitmap& bitmap, const Rect& r, const Region* only = nullptr);
  // The buffer's pixels, for a frame written in them directly, once the server has read what
  // was put before; nothing before the first Resize. WrittenIn then notes the area written.
  std::optional<XrgbPixels> OpenPixels();
  void WrittenIn(const Rect& r);
  // Puts r of the buffer on the window now; the X server is not waited for.
  void Show(GdkWindow* window, const Rect& r);
  // Paints the buffer on a draw handler's context.
  void PaintOn(cairo_t* cr);
  // Whether Show puts the buffer's image on the window itself (X11, the buffer's visual) rather
  // than painting it through cairo.
  bool PutsOn(GdkWindow* window) const;

  // Whether frames go through shared memory (for the measurements and the tests).
  bool SharesMemoryWithServer() const;

 private:
  void ShowWithCairo(GdkWindow* window, const Rect& r);

  std::unique_ptr<XImageBuffer> buffer_;
  cairo_surface_t* surface_ = nullptr;  // the buffer's pixels as cairo sees them
  int width_ = 0, height_ = 0;
};

}  // namespace morvale
