#pragma once
// The still picture of the preview: the package's preview image, or the built-in picture when
// the package has none or it cannot be decoded.
#include <string>

#include "raster/Bitmap.h"
#include "raster/Geometry.h"

namespace morvale {

// Reads the manifest of the package in packageFile (whatever its package flag says) and decodes
// the stored preview image from the package's bytes in memory; nothing is written. Never fails:
// anything that goes wrong, a damaged package included, gives the built-in picture and a line
// on stderr.
Bitmap LoadPreviewPicture(const std::string& packageFile);

// The picture stretched over the drawing rectangle, ignoring its proportions.
Bitmap StretchToPreviewArea(const Bitmap& picture, const Rect& area);

}  // namespace morvale
