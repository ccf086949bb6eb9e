#include "authoring/PictureCheck.h"

#include <algorithm>
#include <cctype>
#include <new>
#include <stdexcept>
#include <vector>

#include "platform/FileSystem.h"
#include "raster/Picture.h"

namespace morvale::pack {

namespace {

std::string Lower(std::string text) {
  for (char& c : text) c = char(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// Picture formats people keep photos in that the show has no decoder for, so that such a file
// is reported as what it is rather than as "not a picture". A format that gains a decoder (a
// row in raster/PictureFormats.cpp) is read by it instead, whatever this list says.
struct UnshownFormat {
  const char* extension;
  const char* name;
};
constexpr UnshownFormat kUnshownFormats[] = {
    {".avif", "AVIF"}, {".jxl", "JPEG XL"},     {".dng", "DNG raw"},   {".cr2", "Canon raw"},
    {".cr3", "Canon raw"}, {".nef", "Nikon raw"}, {".arw", "Sony raw"}, {".orf", "Olympus raw"},
    {".raf", "Fujifilm raw"}, {".rw2", "Panasonic raw"}, {".psd", "Photoshop"}, {".svg", "SVG"},
};

std::string NotShown(const std::string& extension) {
  // A name the decoders know on content none of them knows.
  if (PictureFormatOfName(extension)) return "not a picture";
  for (const UnshownFormat& u : kUnshownFormats)
    if (extension == u.extension) return std::string("a ") + u.name + " picture, which the show cannot decode";
  return "not a picture";
}

}  // namespace

PictureLook LookAtPicture(const std::string& path) {
  PictureLook look;
  const File file = File::OpenForReading(path);
  const std::int64_t size = file.Size();
  if (size == 0) {
    look.leftOut = "empty";
    return look;
  }
  std::vector<std::uint8_t> head(std::min<std::size_t>(kPictureHeadBytes, std::size_t(size)));
  std::vector<std::uint8_t> tail(std::min<std::size_t>(kPictureTailBytes, std::size_t(size)));
  file.ReadAt(0, head.data(), head.size());
  file.ReadAt(size - std::int64_t(tail.size()), tail.data(), tail.size());

  const std::string extension = Lower(FileExtension(path));
  const PictureFormat* content = PictureFormatOfContent(head);
  // Camera raw files are TIFF inside, whose first image is a small thumbnail: a format the show
  // does not decode is left out by its name, whatever its bytes look like.
  if (!content || (!PictureFormatOfName(extension) && NotShown(extension) != "not a picture")) {
    look.leftOut = NotShown(extension);
    return look;
  }
  if (!content->EndsWhole || !content->EndsWhole(head, tail, std::uint64_t(size))) {
    // The ends do not show a whole file: only the decoder can tell whether it still is one.
    try {
      (void)Picture::Decode(file.ReadAll(), content->extensions.front());
    } catch (const std::bad_alloc&) {
      look.leftOut = "too large to decode here";
      return look;
    } catch (const std::exception& e) {
      look.leftOut = content->EndsWhole ? "cut short" : std::string("cannot be decoded: ") + e.what();
      return look;
    }
  }
  look.format = content;
  if (PictureFormatOfName(path) != content)
    look.misnamed = std::string("a ") + content->name + (extension.empty() ? " without an extension" : " named " + extension) +
                    ": stored as " + content->name;
  return look;
}

std::string StoredPictureType(const PictureFormat* content, const std::string& path) {
  if (content && PictureFormatOfName(path) != content) return content->extensions.front();
  return FileExtension(path);
}

}  // namespace morvale::pack
