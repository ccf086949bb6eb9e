#pragma once
// A picture: nothing, or a decoded image (JPEG, GIF or Windows bitmap file).
#include <string>

#include "raster/Bitmap.h"

namespace morvale {

class Picture {
 public:
  Picture() = default;
  // Chooses the decoder by the lower-cased extension (".jpg"/".jpeg", ".gif", else a Windows
  // bitmap file). Throws std::runtime_error naming the file when it cannot be decoded.
  static Picture LoadFromFile(const std::string& path);
  static Picture FromBitmap(Bitmap bitmap);

  bool HasGraphic() const { return !image_.Empty(); }
  int Width() const { return image_.Width(); }
  int Height() const { return image_.Height(); }
  const Bitmap& Image() const { return image_; }
  void Clear() { image_ = Bitmap(); }

 private:
  Bitmap image_;
};

// Scales the picture into r (nearest pixel), honouring the destination clip.
void StretchDraw(Bitmap& dest, const Rect& r, const Picture& picture);
// Unscaled, top-left at (x, y).
void Draw(Bitmap& dest, int x, int y, const Picture& picture);

}  // namespace morvale
