// Image files written through gdk-pixbuf.
#include <gdk-pixbuf/gdk-pixbuf.h>

#include <cctype>
#include <stdexcept>

#include "platform/FileSystem.h"
#include "platform/ImageFile.h"
#include "backends/gtk/PixbufBitmap.h"

namespace morvale {

void SaveImageFile(const Bitmap& bitmap, const std::string& path) {
  std::string ext = FileExtension(path);
  for (char& ch : ext) ch = char(std::tolower(static_cast<unsigned char>(ch)));
  const char* type = ext == ".png" ? "png" : ext == ".bmp" ? "bmp" : nullptr;
  if (!type) throw std::runtime_error(path + ": the output must end in .png or .bmp");
  const PixbufPtr owned = PixbufFromBitmap(bitmap);
  GdkPixbuf* pixbuf = owned.get();
  if (!pixbuf) throw std::runtime_error(path + ": out of memory");
  GError* error = nullptr;
  // The tools write frames for looking at, not for keeping: zlib's fastest level, which still
  // compresses, takes a seventh of the default level's time.
  const bool saved = ext == ".png"
                         ? gdk_pixbuf_save(pixbuf, path.c_str(), type, &error, "compression", "1", nullptr)
                         : gdk_pixbuf_save(pixbuf, path.c_str(), type, &error, nullptr);
  if (!saved) {
    const std::string why = error ? error->message : "cannot write";
    if (error) g_error_free(error);
    throw std::runtime_error(path + ": " + why);
  }
}

}  // namespace morvale
