#pragma once
// The preview image `new` makes: a picture fitted, aspect kept, into the size of a preview
// window, so the little screen in the control panel shows one of the person's photos.
#include <string>

#include "raster/Bitmap.h"

namespace morvale::pack {

constexpr int kPreviewWidth = 320, kPreviewHeight = 240;

// The picture file decoded as its content says, scaled down by averaging (a photo scaled by
// picking pixels glitters) and centred on black. Throws std::runtime_error when it does not
// decode.
Bitmap PreviewPicture(const std::string& path);

}  // namespace morvale::pack
