#include "raster/decoders/ExifOrientation.h"

#include <cctype>
#include <cstring>
#include <optional>

namespace morvale {

namespace {

constexpr std::uint16_t kOrientationTag = 0x0112;
constexpr std::uint16_t kShortType = 3;
constexpr std::size_t kEntrySize = 12;
constexpr std::uint16_t kExifDirectoryTag = 0x8769;
constexpr std::uint16_t kDateTakenTag = 0x9003;
constexpr std::uint16_t kAsciiType = 2;
constexpr std::uint16_t kLongType = 4;
constexpr std::size_t kDateLength = 19;  // "YYYY:MM:DD HH:MM:SS"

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

  ImageBytes Bytes() const { return data_; }

 private:
  ImageBytes data_;
  bool bigEndian_;
};

// One entry of a directory: its tag, type, count and the offset of its value field.
struct Entry {
  std::uint16_t tag, type;
  std::uint32_t count;
  std::uint64_t value;
};

// The TIFF structure of an EXIF block, or nullopt when payload is no such block.
std::optional<Tiff> ExifTiff(ImageBytes payload) {
  static constexpr std::uint8_t kExif[] = {'E', 'x', 'i', 'f', 0, 0};
  if (payload.size() < sizeof kExif + 8 || std::memcmp(payload.data(), kExif, sizeof kExif) != 0) return std::nullopt;
  const ImageBytes tiffBytes = payload.subspan(sizeof kExif);
  bool bigEndian;
  if (tiffBytes[0] == 'I' && tiffBytes[1] == 'I') bigEndian = false;
  else if (tiffBytes[0] == 'M' && tiffBytes[1] == 'M') bigEndian = true;
  else return std::nullopt;
  const Tiff tiff(tiffBytes, bigEndian);
  if (tiff.U16(2) != 42) return std::nullopt;
  return tiff;
}

// The entry with `tag` in the directory at `ifd`. The search ends at the data's end at the
// latest, however many entries the count claims.
std::optional<Entry> FindEntry(const Tiff& tiff, std::uint64_t ifd, std::uint16_t tag) {
  const std::optional<std::uint16_t> entries = tiff.U16(ifd);
  if (!entries) return std::nullopt;
  for (std::uint64_t i = 0; i < *entries; ++i) {
    const std::uint64_t at = ifd + 2 + i * kEntrySize;
    const auto t = tiff.U16(at), type = tiff.U16(at + 2);
    const auto count = tiff.U32(at + 4);
    if (!t || !type || !count) return std::nullopt;
    if (*t == tag) return Entry{*t, *type, *count, at + 8};
  }
  return std::nullopt;
}

}  // namespace

int ExifOrientation(ImageBytes payload) {
  const std::optional<Tiff> tiff = ExifTiff(payload);
  if (!tiff) return 1;
  const std::optional<std::uint32_t> ifd = tiff->U32(4);
  if (!ifd) return 1;
  // The orientation is a tag of the first directory.
  const std::optional<Entry> entry = FindEntry(*tiff, *ifd, kOrientationTag);
  if (!entry) return 1;
  const std::optional<std::uint16_t> value = tiff->U16(entry->value);
  if (entry->type != kShortType || entry->count < 1 || !value || *value < 1 || *value > 8) return 1;
  return *value;
}

std::string ExifDateTaken(ImageBytes payload) {
  const std::optional<Tiff> tiff = ExifTiff(payload);
  if (!tiff) return {};
  const std::optional<std::uint32_t> ifd = tiff->U32(4);
  if (!ifd) return {};
  // The date lies in the EXIF directory, which an entry of the first one points to.
  const std::optional<Entry> pointer = FindEntry(*tiff, *ifd, kExifDirectoryTag);
  if (!pointer || pointer->type != kLongType) return {};
  const std::optional<std::uint32_t> exifIfd = tiff->U32(pointer->value);
  if (!exifIfd) return {};
  const std::optional<Entry> date = FindEntry(*tiff, *exifIfd, kDateTakenTag);
  if (!date || date->type != kAsciiType || date->count < kDateLength) return {};
  const std::optional<std::uint32_t> offset = tiff->U32(date->value);
  const ImageBytes bytes = tiff->Bytes();
  if (!offset || *offset > bytes.size() || bytes.size() - *offset < kDateLength) return {};
  std::string text(reinterpret_cast<const char*>(bytes.data() + *offset), kDateLength);
  // Cameras without a clock write spaces or zeros; only a full date sorts.
  static constexpr char kShape[] = "dddd:dd:dd dd:dd:dd";
  for (std::size_t i = 0; i < kDateLength; ++i)
    if (kShape[i] == 'd' ? !std::isdigit(static_cast<unsigned char>(text[i])) : text[i] != kShape[i]) return {};
  if (text.compare(0, 4, "0000") == 0) return {};
  return text;
}

ImageBytes JpegExifBlock(ImageBytes head) {
  if (head.size() < 4 || head[0] != 0xFF || head[1] != 0xD8) return {};
  // Marker segments: 0xFF, the marker, a big-endian length that counts itself.
  std::size_t at = 2;
  while (at + 4 <= head.size() && head[at] == 0xFF) {
    const std::uint8_t marker = head[at + 1];
    if (marker == 0xDA || marker == 0xD9) break;  // the picture's data begins: no more headers
    const std::size_t length = std::size_t(head[at + 2]) << 8 | head[at + 3];
    if (length < 2 || at + 2 + length > head.size()) break;
    const ImageBytes body = head.subspan(at + 4, length - 2);
    if (marker == 0xE1 && ExifTiff(body)) return body;
    at += 2 + length;
  }
  return {};
}

}  // namespace morvale
