#pragma once
// The picture the preview draws when the package has none, or has one that cannot be decoded:
// 152 x 112 pixels, drawn in code.
#include "raster/Bitmap.h"

namespace morvale {

constexpr int kBuiltinPreviewWidth = 152;
constexpr int kBuiltinPreviewHeight = 112;

Bitmap MakeBuiltinPreviewPicture();

}  // namespace morvale
