#pragma once
// The banner the settings dialog shows until a package brings its own: 415 x 63 pixels, drawn
// in code so the program carries no picture file.
#include "raster/Bitmap.h"

namespace morvale {

constexpr int kDefaultBannerWidth = 415;
constexpr int kDefaultBannerHeight = 63;

Bitmap MakeDefaultBanner();

}  // namespace morvale
