/*
 * Decodes picture bytes into a Picture and draws one onto a bitmap. The decoder is chosen through
 * the format table by the name's extension, and the bitmap decoder is used when no row matches.
 * Drawing passes the held image to the raster copy routines and does nothing when the Picture is
 * empty.
 */
#include "raster/Picture.h"

#include "raster/PictureFormats.h"
#include "raster/decoders/BmpDecoder.h"
#include "raster/Raster.h"

namespace morvale {

Picture Picture::Decode(const std::vector<std::uint8_t>& bytes, std::string_view fileNameOrType,
                        long long shownPixels) {
  ImageLimits limits;
  limits.pixelBudget = PixelBudgetFor(shownPixels);
  // Any other name is taken for a Windows bitmap, as the player always has.
  const PictureFormat* format = PictureFormatOfName(fileNameOrType);
  return FromBitmap(format ? format->Decode(bytes, limits) : DecodeBmp(bytes, limits));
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
