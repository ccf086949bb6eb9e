#pragma once
// Thumbnails through the freedesktop thumbnail cache (~/.cache/thumbnails/normal), which file
// managers share: one made already and still fresh is read, a new one is made (gdk-pixbuf scales
// JPEGs while decoding them, the show's own decoders take what it cannot read) and left there.
#include <string>

#include "studio/ThumbnailQueue.h"

namespace morvale {

class FreedesktopThumbnails final : public studio::ThumbnailMaker {
 public:
  // cacheDir: the "normal" folder ("" for $XDG_CACHE_HOME/thumbnails/normal).
  explicit FreedesktopThumbnails(std::string cacheDir = {});
  Bitmap Make(const std::string& path) override;

  // The cache file of a picture file: the MD5 of its file URI, in hexadecimal, + ".png".
  std::string CachePath(const std::string& path) const;

 private:
  std::string cacheDir_;
};

}  // namespace morvale
