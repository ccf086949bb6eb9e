/*
 * Converts between gdk-pixbuf images and Bitmap's 3-byte blue-green-red rows, walking each side
 * through its own row stride; reading blends any alpha over white, and writing makes an opaque
 * 8-bit RGB pixbuf.
 */
#include "backends/gtk/PixbufBitmap.h"

namespace morvale {

Bitmap BitmapFromPixbuf(GdkPixbuf* pb) {
  const int w = gdk_pixbuf_get_width(pb), h = gdk_pixbuf_get_height(pb);
  const int channels = gdk_pixbuf_get_n_channels(pb), stride = gdk_pixbuf_get_rowstride(pb);
  const guchar* pixels = gdk_pixbuf_read_pixels(pb);
  Bitmap out(w, h);
  for (int y = 0; y < h; ++y) {
    // Rows can be padded, so each starts at y * stride; the ptrdiff_t keeps that product from
    // overflowing int on tall images.
    const guchar* from = pixels + std::ptrdiff_t(y) * stride;
    std::uint8_t* to = out.Row(y);
    for (int x = 0; x < w; ++x, from += channels, to += 3) {
      const int a = channels == 4 ? from[3] : 255;
      // Blends over white: with alpha 128, a channel of 200 becomes (200*128 + 255*127)/255 = 227;
      // the index 2 - c turns red-green-blue into blue-green-red.
      for (int c = 0; c < 3; ++c) to[2 - c] = std::uint8_t((from[c] * a + 255 * (255 - a)) / 255);
    }
  }
  return out;
}

PixbufPtr PixbufFromBitmap(const Bitmap& b) {
  PixbufPtr pb(gdk_pixbuf_new(GDK_COLORSPACE_RGB, FALSE, 8, b.Width(), b.Height()));
  if (!pb) return pb;  // out of memory
  const int stride = gdk_pixbuf_get_rowstride(pb.get());
  guchar* pixels = gdk_pixbuf_get_pixels(pb.get());
  for (int y = 0; y < b.Height(); ++y) {
    const std::uint8_t* from = b.Row(y);
    guchar* to = pixels + std::ptrdiff_t(y) * stride;
    for (int x = 0; x < b.Width(); ++x, from += 3, to += 3) {
      to[0] = from[2];
      to[1] = from[1];
      to[2] = from[0];
    }
  }
  return pb;
}

}  // namespace morvale
