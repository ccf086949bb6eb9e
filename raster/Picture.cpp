#include "raster/Picture.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <vector>

#include "raster/decoders/BmpDecoder.h"
#include "raster/decoders/GifDecoder.h"
#include "raster/decoders/JpegDecoder.h"
#include "raster/Raster.h"

namespace morvale {

namespace {

std::string LowerExtension(const std::string& path) {
  const std::size_t slash = path.find_last_of("/\\");
  const std::size_t dot = path.find_last_of('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
  std::string ext = path.substr(dot);
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  return ext;
}

std::vector<std::uint8_t> ReadWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot open the file");
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) throw std::runtime_error("cannot read the file");
  return bytes;
}

}  // namespace

Picture Picture::LoadFromFile(const std::string& path) {
  try {
    const std::vector<std::uint8_t> bytes = ReadWholeFile(path);
    const std::string ext = LowerExtension(path);
    if (ext == ".jpg" || ext == ".jpeg") return FromBitmap(DecodeJpeg(bytes));
    if (ext == ".gif") return FromBitmap(DecodeGif(bytes));
    return FromBitmap(DecodeBmp(bytes));
  } catch (const std::bad_alloc&) {
    throw std::runtime_error("cannot load picture \"" + path + "\": out of memory");
  } catch (const std::exception& e) {
    throw std::runtime_error("cannot load picture \"" + path + "\": " + e.what());
  }
}

Picture Picture::FromBitmap(Bitmap bitmap) {
  Picture p;
  p.image_ = std::move(bitmap);
  p.image_.RemoveClip();
  return p;
}

void StretchDraw(Bitmap& dest, const Rect& r, const Picture& picture) {
  if (picture.HasGraphic()) CopyRect(dest, r, picture.Image(), picture.Image().Bounds());
}

void Draw(Bitmap& dest, int x, int y, const Picture& picture) {
  if (picture.HasGraphic()) Draw(dest, x, y, picture.Image());
}

}  // namespace morvale
