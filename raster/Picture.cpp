#include "raster/Picture.h"

#include <algorithm>
#include <cctype>

#include "raster/decoders/BmpDecoder.h"
#include "raster/decoders/GifDecoder.h"
#include "raster/decoders/HeifDecoder.h"
#include "raster/decoders/JpegDecoder.h"
#include "raster/decoders/PngDecoder.h"
#include "raster/decoders/TiffDecoder.h"
#include "raster/decoders/WebpDecoder.h"
#include "raster/Raster.h"

namespace morvale {

namespace {

std::string LowerExtension(std::string_view path) {
  const std::size_t slash = path.find_last_of("/\\");
  const std::size_t dot = path.find_last_of('.');
  if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash)) return {};
  std::string ext(path.substr(dot));
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  return ext;
}

}  // namespace

Picture Picture::Decode(const std::vector<std::uint8_t>& bytes, std::string_view fileNameOrType) {
  const std::string ext = LowerExtension(fileNameOrType);
  if (ext == ".jpg" || ext == ".jpeg") return FromBitmap(DecodeJpeg(bytes));
  if (ext == ".gif") return FromBitmap(DecodeGif(bytes));
  if (ext == ".png") return FromBitmap(DecodePng(bytes));
  if (ext == ".webp") return FromBitmap(DecodeWebp(bytes));
  if (ext == ".tif" || ext == ".tiff") return FromBitmap(DecodeTiff(bytes));
  if (ext == ".heic" || ext == ".heif") return FromBitmap(DecodeHeif(bytes));
  return FromBitmap(DecodeBmp(bytes));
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
