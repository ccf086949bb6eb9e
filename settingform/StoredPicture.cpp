#include "settingform/StoredPicture.h"

#include <cstdio>
#include <exception>
#include <vector>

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

// The decoded picture, or nothing with the reason on stderr.
template <typename Decode>
std::optional<Picture> DecodeOrReport(const StoredFile& file, Decode decode) {
  try {
    Picture picture = decode();
    if (picture.HasGraphic()) return picture;
    std::fprintf(stderr, "morvalesaver: the stored %s is an empty picture.\n", RoleName(file.Role));
  } catch (const std::exception& e) {
    std::fprintf(stderr, "morvalesaver: the stored %s cannot be shown: %s\n", RoleName(file.Role),
                 e.what());
  }
  return std::nullopt;
}

}  // namespace

std::optional<Picture> DecodeStoredPicture(const PackageReader& reader, const StoredFile& file) {
  const std::vector<char> stored = reader.ReadAt(file.Offset, file.Size);
  return DecodeOrReport(file, [&] {
    return Picture::Decode(std::vector<std::uint8_t>(stored.begin(), stored.end()), file.Type);
  });
}

std::optional<Picture> LoadStoredPicture(const PackageReader& reader, const StoredFile& file,
                                         const std::string& scratchPath) {
  ScratchFile scratch(scratchPath);
  reader.CopyTo(file.Offset, file.Size, scratchPath);
  if (!FileExists(scratchPath)) return std::nullopt;
  return DecodeOrReport(file, [&] { return LoadPictureFile(scratchPath); });
}

}  // namespace morvale
