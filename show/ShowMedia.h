#pragma once
// The show's pictures and sounds where they come from: files that a test-run file names, or the
// package file. A stored picture is decoded from its bytes in the package the moment the show
// needs it, so nothing is copied out at start; a stored sound is put into the work directory
// when its picture first comes, since the media players open files.
#include <string>

#include "package/PackageLayout.h"
#include "package/PackageReader.h"
#include "raster/Picture.h"

namespace morvale {

// The picture stored in package (stored.Size > 0), else the file at path. Throws
// std::runtime_error saying why there is none: no file named, no such file, a package damaged
// or changed since the show began, bytes no decoder reads. A picture larger than the pixel
// budget for shownPixels (the screen's) comes reduced (Picture::Decode).
Picture LoadShowPicture(const std::string& path, const StoredFile& stored,
                        const PackageReader* package, long long shownPixels = 0);

// Copies a stored sound (stored.Size > 0) out of package to path, unless an earlier scene did.
// A sound that is not stored (a test run) is left as it is. Throws when the copy fails, leaving
// no part of the file behind.
void PlaceStoredSound(const std::string& path, const StoredFile& stored,
                      const PackageReader* package);

}  // namespace morvale
