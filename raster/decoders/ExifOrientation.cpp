#include "raster/decoders/ExifOrientation.h"

#include <cstring>
#include <optional>

namespace morvale {

namespace {

constexpr std::uint16_t kOrientationTag = 0x0112;
constexpr std::uint16_t kShortType = 3;
constexpr std::size_t kEntrySize = 12;

// The TIFF structure after "Exif\0\0", read in the byte order its header names.
class Tiff {
 public:
  Tiff(ImageBytes data, bool bigEndian) : data_(data), bigEndian_(bigEndian) {}

  std::optional<std::uint16_t> U16(std::uint64_t at) const {
    if (at > data_.size() || data_.size() - at < 2) return std::nullopt;
    const std::uint8_t* p = data_.data() + at;
    return bigEndian_ ? std::uint16_t(p[0] << 8 | p[1]) : std::uint16_t(p[1] << 8 | p[0]);
  }
  std::optional<std::uint32_t> U32(std::uint64_t at) const {
    const auto a = U16(at), b = U16(at + 2);
    if (!a || !b) return std::nullopt;
    return bigEndian_ ? std::uint32_t(*a) << 16 | *b : std::uint32_t(*b) << 16 | *a;
  }

 private:
  ImageBytes data_;
  bool bigEndian_;
};

}  // namespace

int ExifOrientation(ImageBytes payload) {
  static constexpr std::uint8_t kExif[] = {'E', 'x', 'i', 'f', 0, 0};
  if (payload.size() < sizeof kExif + 8 || std::memcmp(payload.data(), kExif, sizeof kExif) != 0) return 1;
  const ImageBytes tiffBytes = payload.subspan(sizeof kExif);
  bool bigEndian;
  if (tiffBytes[0] == 'I' && tiffBytes[1] == 'I') bigEndian = false;
  else if (tiffBytes[0] == 'M' && tiffBytes[1] == 'M') bigEndian = true;
  else return 1;
  const Tiff tiff(tiffBytes, bigEndian);
  if (tiff.U16(2) != 42) return 1;
  const std::optional<std::uint32_t> ifd = tiff.U32(4);
  if (!ifd) return 1;
  const std::optional<std::uint16_t> entries = tiff.U16(*ifd);
  if (!entries) return 1;
  // The orientation is a tag of the first directory; the loop ends at the data's end at the
  // latest, however many entries the count claims.
  for (std::uint64_t i = 0; i < *entries; ++i) {
    const std::uint64_t entry = std::uint64_t(*ifd) + 2 + i * kEntrySize;
    const auto tag = tiff.U16(entry), type = tiff.U16(entry + 2);
    const auto count = tiff.U32(entry + 4);
    const auto value = tiff.U16(entry + 8);
    if (!tag || !type || !count || !value) return 1;
    if (*tag != kOrientationTag) continue;
    if (*type != kShortType || *count < 1 || *value < 1 || *value > 8) return 1;
    return *value;
  }
  return 1;
}

}  // namespace morvale
