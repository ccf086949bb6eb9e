/*
 * Paints the built-in banner into a Bitmap pixel by pixel: a gradient background, the title from a
 * small 5 x 7 font scaled up over a drop shadow, and three small framed slides on the right. Every
 * pixel passes through Put, which drops coordinates outside the bitmap.
 */
#include "settingform/DefaultBanner.h"

#include <array>
#include <cstdint>
#include <string_view>

namespace morvale {

namespace {

void Put(Bitmap& b, int x, int y, std::uint8_t r, std::uint8_t g, std::uint8_t bl) {
  // Out-of-range pixels are skipped silently, so a shadow or slide may run past the edges.
  if (x < 0 || y < 0 || x >= b.Width() || y >= b.Height()) return;
  // Three bytes a pixel, stored blue, green, red.
  std::uint8_t* p = b.Row(y) + 3 * x;
  p[0] = bl;
  p[1] = g;
  p[2] = r;
}

// 5 x 7 glyphs of the letters the banner's title needs, one row a byte (bit 4 is the left).
struct Glyph {
  char letter;
  std::array<std::uint8_t, 7> rows;
};
constexpr std::array<Glyph, 8> kGlyphs = {{
    {'M', {0x11, 0x1B, 0x15, 0x15, 0x11, 0x11, 0x11}},
    {'O', {0x0E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}},
    {'R', {0x1E, 0x11, 0x11, 0x1E, 0x14, 0x12, 0x11}},
    {'V', {0x11, 0x11, 0x11, 0x11, 0x11, 0x0A, 0x04}},
    {'A', {0x0E, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}},
    {'L', {0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x1F}},
    {'E', {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x1F}},
    {'S', {0x0F, 0x10, 0x10, 0x0E, 0x01, 0x01, 0x1E}},
}};

void DrawTitle(Bitmap& b, std::string_view text, int x, int y, int scale) {
  for (char letter : text) {
    for (const Glyph& glyph : kGlyphs) {
      if (glyph.letter != letter) continue;
      for (int row = 0; row < 7; ++row)
        for (int col = 0; col < 5; ++col) {
          // 0x10 >> col tests bit 4 for column 0 down to bit 0 for column 4.
          if (!(glyph.rows[row] & (0x10 >> col))) continue;
          for (int dy = 0; dy < scale; ++dy)
            for (int dx = 0; dx < scale; ++dx) {
              // a dark drop shadow two pixels down-right, then the letter
              Put(b, x + col * scale + dx + 2, y + row * scale + dy + 2, 10, 30, 60);
            }
        }
      // The letter comes after its shadow so that it covers where they overlap.
      for (int row = 0; row < 7; ++row)
        for (int col = 0; col < 5; ++col) {
          if (!(glyph.rows[row] & (0x10 >> col))) continue;
          for (int dy = 0; dy < scale; ++dy)
            for (int dx = 0; dx < scale; ++dx)
              Put(b, x + col * scale + dx, y + row * scale + dy, 250, 245, 225);
        }
    }
    // Each letter takes five columns and a blank one, and a letter without a glyph leaves a gap.
    // At scale 3 that is 18 pixels, so twelve letters from x 14 end at 230.
    x += 6 * scale;
  }
}

// A small framed slide: a sky, a hill and a sun, like a picture on a light table.
void DrawSlide(Bitmap& b, int left, int top, int w, int h, int hue) {
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      bool frame = x < 2 || y < 2 || x >= w - 2 || y >= h - 2;
      if (frame) {
        Put(b, left + x, top + y, 245, 245, 240);
        continue;
      }
      // The hill's top is lowest at the edges and highest mid-slide: for 46 x 36 it is row 24 at x
      // 0 and row 19 at x 23.
      int hill = h * 2 / 3 - (x * (w - x)) / (w * 2);
      int sx = x - w * 2 / 3, sy = y - h / 3;
      // A sun of radius under 4 pixels, centred two thirds across and a third down.
      if (sx * sx + sy * sy < 16)
        Put(b, left + x, top + y, 255, 220, 90);
      else if (y > hill)
        Put(b, left + x, top + y, std::uint8_t(40 + hue), std::uint8_t(120 + hue / 2), 60);
      else
        Put(b, left + x, top + y, std::uint8_t(90 + hue), std::uint8_t(150 + y), 230);
    }
}

}  // namespace

Bitmap MakeDefaultBanner() {
  Bitmap banner(kDefaultBannerWidth, kDefaultBannerHeight);
  // Night blue on the left into teal on the right.
  for (int y = 0; y < banner.Height(); ++y)
    for (int x = 0; x < banner.Width(); ++x)
      Put(banner, x, y, std::uint8_t(20 + x / 12), std::uint8_t(40 + x / 4 - y / 3),
          std::uint8_t(110 + x / 6 - y / 2));
  DrawTitle(banner, "MORVALESAVER", 14, 21, 3);
  // Slides at x 248, 302 and 356 end by 402, within the 415-pixel width. Tops alternate between 10
  // and 16, and hues are 0, 30 and 60.
  for (int i = 0; i < 3; ++i) DrawSlide(banner, 248 + i * 54, 10 + (i % 2) * 6, 46, 36, i * 30);
  return banner;
}

}  // namespace morvale
