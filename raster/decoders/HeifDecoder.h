#pragma once
// HEIF pictures (HEIC, as phones take them) through libheif and its HEVC decoder, libde265.
#include "raster/Bitmap.h"
#include "raster/ImageLimits.h"

namespace morvale {

// The header check: a leading file-type box of a HEIF brand.
bool IsHeifFile(ImageBytes data);

// The file's primary image, turned and mirrored as its own transformation boxes (irot, imir)
// say and cropped as its clap box says: HEIF carries a photo's orientation there, and viewers
// ignore the EXIF orientation beside it, so this does too. Deeper than 8 bits a sample is
// scaled to 8; transparency is composed over black as GIF transparency is. Decodes in the
// calling thread. Throws std::runtime_error on a file that is not a HEIF, is truncated or
// corrupt, is coded in a way this build cannot decode, or is larger than the limits.
Bitmap DecodeHeif(ImageBytes data, const ImageLimits& limits = {});

}  // namespace morvale
