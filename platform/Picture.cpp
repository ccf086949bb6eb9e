/*
 * Wraps a bitmap as a picture and draws it onto another bitmap, either stretched into a rectangle
 * or at a point; a picture without a graphic draws nothing.
 */
#include "platform/Picture.h"

#include <stdexcept>

#include "platform/Raster.h"

namespace morvale {

Picture Picture::LoadFromFile(const std::string& path) {
  throw std::runtime_error("cannot load picture \"" + path + "\": not yet supported");
}

Picture Picture::FromBitmap(Bitmap bitmap) {
  Picture p;
  p.image_ = std::move(bitmap);
  p.image_.RemoveClip();
  return p;
}

void StretchDraw(Bitmap& dest, const Rect& r, const Picture& picture) {
  // The whole image, from its Bounds, is scaled into r.
  if (picture.HasGraphic()) CopyRect(dest, r, picture.Image(), picture.Image().Bounds());
}

void Draw(Bitmap& dest, int x, int y, const Picture& picture) {
  if (picture.HasGraphic()) Draw(dest, x, y, picture.Image());
}

}  // namespace morvale
