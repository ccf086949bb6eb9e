#pragma once
// A picture stored in the package, decoded with its stored type choosing the decoder.
#include <optional>
#include <string>

#include "package/PackageLayout.h"
#include "package/PackageReader.h"
#include "raster/Picture.h"

namespace morvale {

// Decodes the stored file from the package's bytes in memory, so no file is written on the way.
// Nothing when the bytes do not decode or make an empty picture (reported on stderr). A stored
// file outside the package file throws PackageError.
std::optional<Picture> DecodeStoredPicture(const PackageReader& reader, const StoredFile& file);

}  // namespace morvale
