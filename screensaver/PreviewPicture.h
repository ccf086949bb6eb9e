#pragma once
// The still picture of the preview: the package's preview image, or the built-in picture when
// the package has none or it cannot be decoded.
#include <string>

#include "raster/Bitmap.h"
#include "raster/Geometry.h"

namespace morvale {

// Reads the manifest of the package in packageFile (whatever its package flag says) and decodes
// the stored preview image through a scratch file in scratchDirectory (empty: the user's private
// directory), which is removed again before this returns. Never fails: anything that goes
// wrong, a damaged package included, gives the built-in picture and a line on stderr.
Bitmap LoadPreviewPicture(const std::string& packageFile, const std::string& scratchDirectory = "");

// The picture stretched over the drawing rectangle, ignoring its proportions.
Bitmap StretchToPreviewArea(const Bitmap& picture, const Rect& area);

}  // namespace morvale
