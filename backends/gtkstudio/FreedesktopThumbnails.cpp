/*
 * Makes a thumbnail of a picture file through the freedesktop cache. Make stats the file and looks
 * for the PNG that CachePath names. It uses that PNG when its Thumb::MTime text equals the file's
 * modification time. Otherwise it decodes and scales the picture, then writes the cache through a
 * temporary file renamed into place, so a reader never sees a half-written PNG.
 */
#include "backends/gtkstudio/FreedesktopThumbnails.h"

#include <glib/gstdio.h>
#include <sys/stat.h>

#include <memory>
#include <stdexcept>
#include <thread>

#include "authoring/PreviewPicture.h"
#include "backends/gtk/PixbufBitmap.h"

namespace morvale {

namespace {

using Pixbuf = PixbufPtr;

// Takes ownership of a g_malloc'd string and frees it. Null becomes "".
std::string Owned(gchar* text) {
  std::string s = text ? text : "";
  g_free(text);
  return s;
}

}  // namespace

// An empty cacheDir selects the user cache directory's thumbnails/normal folder.
FreedesktopThumbnails::FreedesktopThumbnails(std::string cacheDir)
    : cacheDir_(cacheDir.empty() ? std::string(g_get_user_cache_dir()) + "/thumbnails/normal" : std::move(cacheDir)) {}

std::string FreedesktopThumbnails::CachePath(const std::string& path) const {
  const std::string uri = Owned(g_filename_to_uri(path.c_str(), nullptr, nullptr));
  return cacheDir_ + "/" + Owned(g_compute_checksum_for_string(G_CHECKSUM_MD5, uri.c_str(), -1)) + ".png";
}

Bitmap FreedesktopThumbnails::Make(const std::string& path) {
  GStatBuf st;
  // The modification time doubles as the freshness stamp, so an unreadable file fails here.
  if (g_stat(path.c_str(), &st) != 0) throw std::runtime_error("cannot read " + path);
  const std::string mtime = std::to_string(static_cast<long long>(st.st_mtime));
  const std::string cached = CachePath(path);

  // A cached PNG that is missing, unreadable or stale falls through and is made again.
  if (Pixbuf old{gdk_pixbuf_new_from_file(cached.c_str(), nullptr)}) {
    const char* stamp = gdk_pixbuf_get_option(old.get(), "tEXt::Thumb::MTime");
    if (stamp && mtime == stamp) return BitmapFromPixbuf(old.get());
  }

  Bitmap thumbnail;
  // Never larger than the picture, as the cache's readers expect.
  int width = 0, height = 0;
  // A picture that fits in kThumbnailSize both ways is loaded at full size. A larger picture, or
  // one whose size cannot be read, is scaled to fit while its proportions are kept.
  const bool small = gdk_pixbuf_get_file_info(path.c_str(), &width, &height) && width <= studio::kThumbnailSize &&
                     height <= studio::kThumbnailSize;
  if (Pixbuf scaled{small ? gdk_pixbuf_new_from_file(path.c_str(), nullptr)
                          : gdk_pixbuf_new_from_file_at_scale(path.c_str(), studio::kThumbnailSize,
                                                              studio::kThumbnailSize, TRUE, nullptr)}) {
    // Turns the picture as its embedded orientation says. When that yields nothing, the unturned
    // picture is used.
    Pixbuf upright{gdk_pixbuf_apply_embedded_orientation(scaled.get())};
    thumbnail = BitmapFromPixbuf(upright ? upright.get() : scaled.get());
  } else {
    // Used when gdk-pixbuf cannot decode the file.
    thumbnail = pack::FittedPicture(path, studio::kThumbnailSize, studio::kThumbnailSize);
  }

  // Left in the cache for the next time and for the file manager; a cache that cannot be
  // written costs only the time to make the thumbnail again.
  if (g_mkdir_with_parents(cacheDir_.c_str(), 0700) == 0) {
    const std::string uri = Owned(g_filename_to_uri(path.c_str(), nullptr, nullptr));
    // The thread's hash in the name keeps two threads that make the same thumbnail from writing
    // one temporary file.
    const std::string part = cached + ".part" + std::to_string(std::hash<std::thread::id>{}(std::this_thread::get_id()));
    const Pixbuf pb = PixbufFromBitmap(thumbnail);
    if (pb && gdk_pixbuf_save(pb.get(), part.c_str(), "png", nullptr, "tEXt::Thumb::URI", uri.c_str(), "tEXt::Thumb::MTime",
                        mtime.c_str(), nullptr)) {
      // The cache file is readable by its owner only.
      g_chmod(part.c_str(), 0600);
      // rename replaces any older cache file in one step. When it fails, the temporary file is
      // removed.
      if (g_rename(part.c_str(), cached.c_str()) != 0) g_unlink(part.c_str());
    } else {
      g_unlink(part.c_str());
    }
  }
  return thumbnail;
}

}  // namespace morvale
