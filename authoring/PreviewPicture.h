#pragma once
// The preview image `new` makes: a picture fitted, aspect kept, into the size of a preview
// window, so the little screen in the control panel shows one of the person's photos.
#include <string>

#include "raster/Bitmap.h"
#include "raster/Picture.h"

namespace morvale::pack {

constexpr int kPreviewWidth = 320, kPreviewHeight = 240;

// The picture file decoded as its content says, as the show decodes it once stored (a picture
// named for another format is stored as what it is). Throws std::runtime_error when it does not
// decode.
Picture LoadPictureByContent(const std::string& path);

// The picture file decoded as its content says and scaled down by averaging (a photo scaled by
// picking pixels glitters) to the largest size of its aspect within maxWidth x maxHeight, never
// larger than it is. Throws std::runtime_error when it does not decode.
Bitmap FittedPicture(const std::string& path, int maxWidth, int maxHeight);

// The picture file fitted as FittedPicture fits it into the preview's size, centred on black.
Bitmap PreviewPicture(const std::string& path);

}  // namespace morvale::pack
