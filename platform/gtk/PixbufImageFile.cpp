// Image files written through gdk-pixbuf.
#include <gdk-pixbuf/gdk-pixbuf.h>

#include <cctype>
#include <stdexcept>

#include "platform/FileSystem.h"
#include "platform/ImageFile.h"

namespace morvale {

// Writes PNG or BMP, chosen by the extension in any case. Any other extension, a failed allocation
// or a failed save throws runtime_error naming the path.
void SaveImageFile(const Bitmap& bitmap, const std::string& path) {
  std::string ext = FileExtension(path);
  for (char& ch : ext) ch = char(std::tolower(static_cast<unsigned char>(ch)));
  const char* type = ext == ".png" ? "png" : ext == ".bmp" ? "bmp" : nullptr;
  if (!type) throw std::runtime_error(path + ": the output must end in .png or .bmp");
  GdkPixbuf* pixbuf =
      gdk_pixbuf_new(GDK_COLORSPACE_RGB, FALSE, 8, bitmap.Width(), bitmap.Height());
  if (!pixbuf) throw std::runtime_error(path + ": out of memory");
  const int stride = gdk_pixbuf_get_rowstride(pixbuf);
  guchar* pixels = gdk_pixbuf_get_pixels(pixbuf);
  for (int y = 0; y < bitmap.Height(); ++y) {
    const std::uint8_t* from = bitmap.Row(y);
    // Pixbuf rows may be padded, so each row starts at the rowstride, not at width times three.
    guchar* to = pixels + std::size_t(y) * stride;
    for (int x = 0; x < bitmap.Width(); ++x, from += 3, to += 3) {
      // The bitmap holds each pixel as blue, green, red and the pixbuf wants red, green, blue, so
      // the first and third bytes are swapped.
      to[0] = from[2];
      to[1] = from[1];
      to[2] = from[0];
    }
  }
  GError* error = nullptr;
  // The tools write frames for looking at, not for keeping: zlib's fastest level, which still
  // compresses, takes a seventh of the default level's time.
  const bool saved = ext == ".png"
                         ? gdk_pixbuf_save(pixbuf, path.c_str(), type, &error, "compression", "1", nullptr)
                         : gdk_pixbuf_save(pixbuf, path.c_str(), type, &error, nullptr);
  // Released before the result is checked, so neither the success path nor the failure path leaks
  // it.
  g_object_unref(pixbuf);
  if (!saved) {
    // The error may be left null on failure, so a fixed reason is used then.
    const std::string why = error ? error->message : "cannot write";
    if (error) g_error_free(error);
    throw std::runtime_error(path + ": " + why);
  }
}

}  // namespace morvale
