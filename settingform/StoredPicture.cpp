/*
 * Reads a stored file's bytes from the package and decodes them in memory, using the decoder that
 * the stored type selects. A decode that throws or yields an empty picture gives nothing, with a
 * line on stderr.
 */
#include "settingform/StoredPicture.h"

#include <cstdio>
#include <exception>
#include <vector>


namespace morvale {

namespace {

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
  // The read sits outside the decode's try, so a read fault reaches the caller instead of being
  // reported here.
  const std::vector<char> stored = reader.ReadAt(file.Offset, file.Size);
  return DecodeOrReport(file, [&] {
    return Picture::Decode(std::vector<std::uint8_t>(stored.begin(), stored.end()), file.Type);
  });
}

}  // namespace morvale
