#pragma once
// A picture: nothing, or a decoded image (JPEG, PNG, WebP, GIF, TIFF, HEIF or Windows bitmap file).
#include <cstdint>
#include <string_view>
#include <vector>

#include "raster/Bitmap.h"

namespace morvale {

class Picture {
 public:
  Picture() = default;
  // Decodes the bytes of a picture file. The decoder follows the extension of fileNameOrType, a
  // file name or a bare type such as ".jpg", in any case, as raster/PictureFormats lists them
  // (an extension it does not list: a Windows bitmap file); JPEG and TIFF pictures come upright as
  // their orientation tag says, HEIF ones as their transformations say. A picture above the
  // pixel budget for shownPixels (PixelBudgetFor: at least 32 Mi pixels) comes reduced, so no
  // decode holds more; one within it keeps every pixel. Throws std::runtime_error saying what is
  // wrong with the bytes; loading from a path is LoadPictureFile (platform/PictureFile.h).
  static Picture Decode(const std::vector<std::uint8_t>& bytes, std::string_view fileNameOrType,
                        long long shownPixels = 0);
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
