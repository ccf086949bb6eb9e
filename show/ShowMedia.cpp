/*
 * Gives the show a picture, decoded straight from its stored bytes in the open package or else
 * read from the file at path, and copies a stored sound out of the package into place. Decoding
 * failures come back as std::runtime_error naming the stored file's role, number, size key and
 * package.
 */
#include "show/ShowMedia.h"

#include <exception>
#include <new>
#include <stdexcept>

#include "platform/FileSystem.h"
#include "platform/PictureFile.h"

namespace morvale {

Picture LoadShowPicture(const std::string& path, const StoredFile& stored,
                        const PackageReader* package, long long shownPixels) {
  // Stored bytes take precedence over path; without a package, even a stored entry falls through
  // to path.
  if (stored.Size > 0 && package) {
    const std::string what = std::string(RoleName(stored.Role)) + " " + std::to_string(stored.Number) +
                             " (" + stored.SizeKey + ") of " + package->Path();
    try {
      return Picture::Decode(package->ReadStoredBytes(stored.Offset, stored.Size), stored.Type, shownPixels);
    } catch (const std::bad_alloc&) {
      // Caught ahead of std::exception, which it derives from, so an allocation failure reads as
      // out of memory.
      throw std::runtime_error("cannot load " + what + ": out of memory");
    } catch (const std::exception& e) {
      throw std::runtime_error("cannot load " + what + ": " + e.what());
    }
  }
  if (path.empty()) throw std::runtime_error("it names no file");
  if (!FileExists(path)) throw std::runtime_error(path + ": no such file");
  return LoadPictureFile(path, shownPixels);
}

void PlaceStoredSound(const std::string& path, const StoredFile& stored,
                      const PackageReader* package) {
  // A file already at path was placed earlier and is reused as it stands.
  if (stored.Size <= 0 || !package || FileExists(path)) return;
  // Copied beside its place and renamed into it, so a copy cut short is never taken for a
  // whole sound by a later scene.
  const std::string part = ReplacementPathFor(path);
  try {
    package->CopyTo(stored.Offset, stored.Size, part);
    ReplaceFile(path, part);
  } catch (...) {
    try {
      // A failed removal is swallowed so the copy's own error is the one rethrown.
      RemoveFile(part);
    } catch (const std::exception&) {
    }
    throw;
  }
}

}  // namespace morvale
