#pragma once
// Bitmaps and GdkPixbufs, both ways: for image files and the Studio's thumbnails.
#include <gdk-pixbuf/gdk-pixbuf.h>

#include <memory>

#include "raster/Bitmap.h"

namespace morvale {

struct PixbufUnref {
  void operator()(GdkPixbuf* p) const { g_object_unref(p); }
};
using PixbufPtr = std::unique_ptr<GdkPixbuf, PixbufUnref>;

// Transparent parts come out over white, as file managers show them.
Bitmap BitmapFromPixbuf(GdkPixbuf* pixbuf);
// Empty when there is no memory for it.
PixbufPtr PixbufFromBitmap(const Bitmap& bitmap);

}  // namespace morvale
