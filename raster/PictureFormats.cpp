/*
 * Holds one static table of picture formats and two lookups over it: one by the lower-cased
 * extension of a name, one by a file's first bytes. The start checks compare fixed signatures at
 * the head of the bytes. The end checks look at the tail or compare a length from the header with
 * the file size. Both lookups scan rows in table order, and the first match wins.
 */
#include "raster/PictureFormats.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>

#include "raster/decoders/BmpDecoder.h"
#include "raster/decoders/GifDecoder.h"
#include "raster/decoders/HeifDecoder.h"
#include "raster/decoders/JpegDecoder.h"
#include "raster/decoders/PngDecoder.h"
#include "raster/decoders/TiffDecoder.h"
#include "raster/decoders/WebpDecoder.h"

namespace morvale {

namespace {

bool Begins(ImageBytes bytes, std::string_view prefix, std::size_t at = 0) {
  // The length is checked before memcmp runs, so a prefix placed at offset at must fit wholly
  // inside the bytes or the test fails.
  return bytes.size() >= at + prefix.size() && std::memcmp(bytes.data() + at, prefix.data(), prefix.size()) == 0;
}

bool Ends(ImageBytes bytes, std::string_view suffix) {
  return bytes.size() >= suffix.size() &&
         std::memcmp(bytes.data() + bytes.size() - suffix.size(), suffix.data(), suffix.size()) == 0;
}

// Reads four bytes from at without a bounds check. WebpEnd tests for 12 bytes first, and BmpEnd
// relies on the 26 bytes that BmpStart demands.
std::uint32_t LittleU32(ImageBytes bytes, std::size_t at) {
  return std::uint32_t(bytes[at]) | std::uint32_t(bytes[at + 1]) << 8 | std::uint32_t(bytes[at + 2]) << 16 |
         std::uint32_t(bytes[at + 3]) << 24;
}

using namespace std::string_view_literals;

bool JpegStart(ImageBytes h) { return Begins(h, "\xFF\xD8\xFF"sv); }
// The end-of-image marker. Files some phones write carry more after it; those get a full decode.
bool JpegEnd(ImageBytes, ImageBytes t, std::uint64_t) { return Ends(t, "\xFF\xD9"sv); }

bool PngStart(ImageBytes h) { return Begins(h, "\x89PNG\r\n\x1A\n"sv); }
bool PngEnd(ImageBytes, ImageBytes t, std::uint64_t) { return Ends(t, "\0\0\0\0IEND\xAE\x42\x60\x82"sv); }

bool GifStart(ImageBytes h) { return Begins(h, "GIF87a"sv) || Begins(h, "GIF89a"sv); }
bool GifEnd(ImageBytes, ImageBytes t, std::uint64_t) { return Ends(t, "\x3B"sv); }

// WebpEnd adds the 8 bytes of tag and length field to the stored length: a length field of 1000
// counts a file of 1008 bytes or more as whole.
bool WebpStart(ImageBytes h) { return Begins(h, "RIFF"sv) && Begins(h, "WEBP"sv, 8); }
// The RIFF header's length covers the whole file.
bool WebpEnd(ImageBytes h, ImageBytes, std::uint64_t size) { return h.size() >= 12 && 8 + std::uint64_t(LittleU32(h, 4)) <= size; }

bool BmpStart(ImageBytes h) { return Begins(h, "BM"sv) && h.size() >= 26; }
// The file header's length, where the writer filled it in.
bool BmpEnd(ImageBytes h, ImageBytes, std::uint64_t size) {
  const std::uint32_t declared = LittleU32(h, 2);
  // A zero length gives no verdict. A declared 5000 passes any file of at least 5000 bytes, longer
  // ones included.
  return declared != 0 && declared <= size;
}

std::string LowerExtension(std::string_view path) {
  const std::size_t slash = path.find_last_of("/\\");
  const std::size_t dot = path.find_last_of('.');
  // No dot, or a last dot inside a directory name, gives no extension: "a.b/c" yields an empty
  // string, which matches no row.
  if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash)) return {};
  std::string ext(path.substr(dot));
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  return ext;
}

}  // namespace

const std::vector<PictureFormat>& PictureFormats() {
  static const std::vector<PictureFormat> formats = {
      {"JPEG", {".jpg", ".jpeg"}, JpegStart, JpegEnd, DecodeJpeg},
      {"PNG", {".png"}, PngStart, PngEnd, DecodePng},
      {"GIF", {".gif"}, GifStart, GifEnd, DecodeGif},
      {"WebP", {".webp"}, WebpStart, WebpEnd, DecodeWebp},
      {"BMP", {".bmp", ".dib"}, BmpStart, BmpEnd, DecodeBmp},
      // Neither tells from its ends whether it is whole: each gets a full decode when looked at.
      {"TIFF", {".tif", ".tiff"}, IsTiffFile, nullptr, DecodeTiff},
      {"HEIF", {".heic", ".heif"}, IsHeifFile, nullptr, DecodeHeif},
  };
  return formats;
}

const PictureFormat* PictureFormatOfName(std::string_view fileNameOrType) {
  const std::string ext = LowerExtension(fileNameOrType);
  // Every listed extension begins with a dot, so an empty ext matches nothing. An extension listed
  // in two rows would go to the earlier row.
  for (const PictureFormat& f : PictureFormats())
    for (const char* e : f.extensions)
      if (ext == e) return &f;
  return nullptr;
}

const PictureFormat* PictureFormatOfContent(ImageBytes head) {
  for (const PictureFormat& f : PictureFormats())
    if (f.StartsLike(head)) return &f;
  return nullptr;
}

}  // namespace morvale
