#pragma once
// A picture stored in the package, decoded through a scratch file: the decoders read files, and
// the file's extension (the stored type) chooses the decoder. The scratch file lives only for
// the decoding.
#include <optional>
#include <string>

#include "package/PackageLayout.h"
#include "package/PackageReader.h"
#include "raster/Picture.h"

namespace morvale {

// Copies the stored file to scratchPath (a file already there is replaced), decodes it and
// removes the file again. Nothing when the bytes do not decode (reported on stderr). Throws
// when the scratch file cannot be written.
std::optional<Picture> LoadStoredPicture(const PackageReader& reader, const StoredFile& file,
                                         const std::string& scratchPath);

}  // namespace morvale
