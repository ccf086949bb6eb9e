#pragma once
// The picture formats the program decodes, one row each: the extensions that name the format,
// how a file of it begins, how a whole one ends, and its decoder. Picture::Decode chooses the
// decoder by extension from this table; morvale-pack tells a file's format by its content from
// it. A new format is a new row in PictureFormats.cpp.
#include <cstdint>
#include <string_view>
#include <vector>

#include "raster/Bitmap.h"
#include "raster/ImageLimits.h"

namespace morvale {

// How many of a file's first and last bytes the looks below need.
constexpr std::size_t kPictureHeadBytes = 64;
constexpr std::size_t kPictureTailBytes = 16;

struct PictureFormat {
  const char* name;                      // as messages name it: "JPEG"
  std::vector<const char*> extensions;   // lower case with the dot; the first is the type stored
  // head: the file's first kPictureHeadBytes bytes (all of a shorter file).
  bool (*StartsLike)(ImageBytes head);
  // Whether a file of fileSize bytes with these first and last bytes ends where a whole file of
  // the format ends. Only a full decode tells for sure; this is the cheap look that spares one
  // for a file that is plainly whole. nullptr: the format has no such look.
  bool (*EndsWhole)(ImageBytes head, ImageBytes tail, std::uint64_t fileSize);
  Bitmap (*Decode)(ImageBytes data, const ImageLimits& limits);
};

const std::vector<PictureFormat>& PictureFormats();

// The format a file name's or a bare type's extension names (".JPG" and "a/b.jpeg" give JPEG),
// or nullptr.
const PictureFormat* PictureFormatOfName(std::string_view fileNameOrType);
// The format whose beginning the bytes have, or nullptr.
const PictureFormat* PictureFormatOfContent(ImageBytes head);

}  // namespace morvale
