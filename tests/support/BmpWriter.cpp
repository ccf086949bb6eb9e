/*
 * Turns a Bitmap into a 24-bit bitmap file by giving WriteBmp a layout whose value callback reads
 * each pixel, and reads pixels back from rows stored blue, green, red.
 */
#include "support/BmpWriter.h"

#include "raster/Raster.h"
#include "support/ImageFixtures.h"

namespace morvale::test {

void WriteBmpFile(const std::string& path, const Bitmap& bitmap) {
  BmpLayout layout;
  layout.width = bitmap.Width();
  layout.height = bitmap.Height();
  layout.value = [&bitmap](int x, int y) {
    const TColor c = PixelAt(bitmap, x, y);
    // The pixel is packed as 0xRRGGBB. WriteBmp writes the low byte first, so blue comes first in
    // each pixel of the file.
    return (std::uint32_t(RedOf(c)) << 16) | (std::uint32_t(GreenOf(c)) << 8) | BlueOf(c);
  };
  WriteFile(path, WriteBmp(layout));
}

std::string WriteSolidBmp(const std::string& path, int width, int height, TColor colour) {
  Bitmap bitmap(width, height);
  Fill(bitmap, bitmap.Bounds(), colour);
  WriteBmpFile(path, bitmap);
  return path;
}

TColor PixelAt(const Bitmap& bitmap, int x, int y) {
  const std::uint8_t* p = bitmap.Row(y) + 3 * x;
  return RGB(p[2], p[1], p[0]);
}

}  // namespace morvale::test
