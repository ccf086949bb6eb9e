#include "settingform/StoredPicture.h"

#include <cstdio>
#include <exception>

#include "platform/FileSystem.h"
#include "platform/PictureFile.h"

namespace morvale {

namespace {

// Removes the scratch file however the decoding ends.
class ScratchFile {
 public:
  explicit ScratchFile(std::string path) : path_(std::move(path)) { RemoveFile(path_); }
  ~ScratchFile() { RemoveFile(path_); }
  ScratchFile(const ScratchFile&) = delete;
  ScratchFile& operator=(const ScratchFile&) = delete;

 private:
  std::string path_;
};

}  // namespace

std::optional<Picture> LoadStoredPicture(const PackageReader& reader, const StoredFile& file,
                                         const std::string& scratchPath) {
  ScratchFile scratch(scratchPath);
  reader.CopyTo(file.Offset, file.Size, scratchPath);
  if (!FileExists(scratchPath)) return std::nullopt;
  try {
    Picture picture = LoadPictureFile(scratchPath);
    if (picture.HasGraphic()) return picture;
    std::fprintf(stderr, "morvalesaver: the stored %s is an empty picture.\n", RoleName(file.Role));
  } catch (const std::exception& e) {
    std::fprintf(stderr, "morvalesaver: the stored %s cannot be shown: %s\n", RoleName(file.Role),
                 e.what());
  }
  return std::nullopt;
}

}  // namespace morvale
