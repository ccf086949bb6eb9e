#include "screensaver/PreviewBuiltinPicture.h"

#include <cstdint>
#include <cstdlib>

namespace morvale {

namespace {

struct Rgb {
  int r, g, b;
};

Rgb Mix(Rgb a, Rgb b, int num, int den) {
  return {a.r + (b.r - a.r) * num / den, a.g + (b.g - a.g) * num / den, a.b + (b.b - a.b) * num / den};
}

// Height of the far and the near ridge above the bottom, at column x.
int FarRidge(int x) { return 48 + (std::abs((x % 60) - 30) * 2) / 3; }
int NearRidge(int x) { return 30 + std::abs(((x + 25) % 80) - 40) / 2; }

}  // namespace

Bitmap MakeBuiltinPreviewPicture() {
  const int w = kBuiltinPreviewWidth, h = kBuiltinPreviewHeight;
  const Rgb skyTop{24, 36, 92}, skyLow{240, 150, 90}, sun{255, 226, 120};
  const Rgb far{70, 60, 110}, nearTop{30, 70, 60}, nearLow{10, 30, 25};
  Bitmap picture(w, h);
  for (int y = 0; y < h; ++y) {
    std::uint8_t* row = picture.Row(y);
    for (int x = 0; x < w; ++x) {
      int up = h - y;  // height above the bottom edge
      int sx = x - 104, sy = y - 52;
      Rgb c = Mix(skyTop, skyLow, y, h);
      if (sx * sx + sy * sy <= 13 * 13) c = sun;
      if (up <= FarRidge(x)) c = far;
      if (up <= NearRidge(x)) c = Mix(nearTop, nearLow, NearRidge(x) - up, NearRidge(x));
      // a thin light frame, like a slide's mount
      if (x < 3 || y < 3 || x >= w - 3 || y >= h - 3) c = {235, 232, 222};
      row[3 * x] = std::uint8_t(c.b);
      row[3 * x + 1] = std::uint8_t(c.g);
      row[3 * x + 2] = std::uint8_t(c.r);
    }
  }
  return picture;
}

}  // namespace morvale
