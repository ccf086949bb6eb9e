#pragma once
// Whether the show can show a picture file, told as cheaply as the file allows: its first and
// last bytes first, a full decode only where they cannot tell.
#include <string>

#include "raster/PictureFormats.h"

namespace morvale::pack {

struct PictureLook {
  // The format of the content; nullptr: the show cannot show the file, and `leftOut` says why
  // ("empty", "cut short", "not a picture", ...).
  const PictureFormat* format = nullptr;
  std::string leftOut;
  // For a picture the show can show whose name says another format (or none): what is stored,
  // "a PNG named .jpg: stored as PNG".
  std::string misnamed;
};

// Throws std::runtime_error only when the file cannot be read at all.
PictureLook LookAtPicture(const std::string& path);

// The type a stored picture gets: that of its content (nullptr: not a format the show decodes)
// when its name says another, else the extension of its name as written.
std::string StoredPictureType(const PictureFormat* content, const std::string& path);

}  // namespace morvale::pack
