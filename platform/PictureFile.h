#pragma once
// Pictures loaded from files through the file service.
#include <string>

#include "raster/Picture.h"

namespace morvale {

// Reads the file and decodes it, choosing the decoder by its extension (see Picture::Decode).
// Throws std::runtime_error "cannot load picture \"PATH\": ..." saying why.
Picture LoadPictureFile(const std::string& path);

}  // namespace morvale
