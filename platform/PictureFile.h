#pragma once
// Pictures loaded from files through the file service.
#include <string>

#include "raster/Picture.h"

namespace morvale {

// Reads the file and decodes it, choosing the decoder by its extension (see Picture::Decode).
// Throws std::runtime_error "cannot load picture \"PATH\": ..." saying why.
// shownPixels: the pixels it is shown on, for the pixel budget (see Picture::Decode).
Picture LoadPictureFile(const std::string& path, long long shownPixels = 0);

}  // namespace morvale
