#pragma once
// Reads the package at the end of a file: an 8-byte trailer (manifest length, then the package
// flag, both little-endian signed 32-bit), the manifest before it, and before the manifest the
// stored files, each lying before the previous one. Every length and offset is checked against
// the file before it is used; a damaged package gives PackageError.
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/FileSystem.h"

namespace morvale {

// "package is damaged: ..." and the like; the message names the key or field at fault.
class PackageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The file that holds the package: the executable itself (packageOption empty) or the file
// named by --package. Its base name names the user settings file.
std::string PackageFilePath(const std::string& packageOption);

// What the show and the settings dialog say of a file that holds no package (no package flag at
// its end): "PATH holds no screen saver package."
std::string NoPackageMessage(const std::string& path);

// A position that moves backwards through the package, checked at every move.
class ReadCursor {
 public:
  explicit ReadCursor(std::int64_t position) : position_(position) {}
  std::int64_t Position() const { return position_; }

  // A stored file of `size` bytes ends at the cursor: gives its first byte's offset and leaves
  // the cursor there. `what` names the size key in errors. A negative size, or one that reaches
  // before the start of the file, throws PackageError.
  std::int64_t Take(std::int64_t size, std::string_view what);

 private:
  std::int64_t position_;
};

class PackageReader {
 public:
  // Opens path for reading; throws PackageError when it cannot be opened.
  explicit PackageReader(std::string path);
  ~PackageReader();
  PackageReader(const PackageReader&) = delete;
  PackageReader& operator=(const PackageReader&) = delete;

  const std::string& Path() const { return path_; }
  std::int64_t FileSize() const { return size_; }

  // The package flag: 1 means a package is present. A file too short for a trailer gives 0.
  std::int32_t ReadPackageFlag() const;
  // The manifest text (an empty text for length 0, as the bare player has). A file shorter than
  // the trailer, a negative length or one reaching before the start of the file throws.
  std::string ReadManifest() const;
  // Where the manifest starts: the cursor after ReadManifest, the end of the last stored file.
  std::int64_t ManifestStart() const;

  // `size` bytes at `offset`, which must lie inside the file.
  std::vector<char> ReadAt(std::int64_t offset, std::int64_t size) const;
  // The same for a file kept open for hours (the show's): the package must still be the one
  // opened, with the same size and modification time, since every offset was worked out from
  // it. A package changed, truncated or replaced in place since throws PackageError.
  std::vector<std::uint8_t> ReadStoredBytes(std::int64_t offset, std::int64_t size) const;
  // Writes `size` bytes from `offset` into a new file at destination (created or replaced,
  // mode 0600), without holding them in memory whole; the package must be unchanged, as for
  // ReadStoredBytes. A failed write throws std::runtime_error.
  // checkpoint, when given, runs after every 8 MiB; an exception from it stops the copy.
  void CopyTo(std::int64_t offset, std::int64_t size, const std::string& destination,
              const std::function<void()>& checkpoint = {}) const;

 private:
  std::int32_t ReadInt32At(std::int64_t offset) const;
  void CheckInside(std::int64_t offset, std::int64_t size) const;
  void CheckUnchanged() const;
  void ReadFully(std::int64_t offset, void* data, std::size_t size) const;
  std::string path_;
  File file_;
  std::int64_t size_ = 0;
  FileStamp stamp_;
};

}  // namespace morvale
