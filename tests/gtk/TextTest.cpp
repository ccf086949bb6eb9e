/*
 * Checks the Pango text renderer on white bitmaps: it measures text, draws it, then finds the box
 * of non-white pixels with Inked and compares that box with the measured size, the clip and the
 * bitmap edges. PixelAt reads each pixel as three bytes, blue first. White gives every drawing
 * test the same blank paper. The last test only checks that CreateTextRenderer gives a renderer
 * whose width for a default font is above zero.
 */
#include <gtest/gtest.h>

#include "platform/Backend.h"
#include "raster/Raster.h"
#include "backends/gtk/PangoTextRenderer.h"

namespace morvale {
namespace {

TColor PixelAt(const Bitmap& b, int x, int y) {
  // Each pixel is three bytes in blue, green, red order, so p[2] is red and p[0] is blue.
  const std::uint8_t* p = b.Row(y) + x * 3;
  return RGB(p[2], p[1], p[0]);
}

Bitmap White(int w, int h) {
  Bitmap b(w, h);
  Fill(b, b.Bounds(), 0xFFFFFF);
  return b;
}

// The box of pixels that are no longer white, or an empty rectangle.
Rect Inked(const Bitmap& b) {
  // The box starts inverted (left at the width, right at 0), so the first non-white pixel sets all
  // four edges; if none is found the inverted box is returned as Rect{}.
  Rect r{b.Width(), b.Height(), 0, 0};
  for (int y = 0; y < b.Height(); ++y)
    for (int x = 0; x < b.Width(); ++x)
      if (PixelAt(b, x, y) != 0xFFFFFFu) r = {std::min(r.left, x), std::min(r.top, y), std::max(r.right, x + 1), std::max(r.bottom, y + 1)};
  return r.IsEmpty() ? Rect{} : r;
}

class PangoText : public testing::Test {
 protected:
  PangoTextRenderer text;
  Font font{"Verdana", 12, RGB(255, 0, 0), false, false, false, false};
};

TEST_F(PangoText, MeasuresAtNinetySixDotsPerInch) {
  EXPECT_EQ(text.TextWidth(font, ""), 0);
  const int one = text.TextWidth(font, "Caption"), two = text.TextWidth(font, "Caption Caption");
  EXPECT_GT(one, 20);
  EXPECT_GT(two, 2 * one - 2);
  // 12 points at 96 dots per inch is a 16-pixel em; a line is a little more.
  const int height = text.TextHeight(font, "Caption");
  EXPECT_GE(height, 16);
  EXPECT_LE(height, 24);
  // Empty text still takes one line's height, while its width is 0.
  EXPECT_EQ(text.TextHeight(font, ""), height);

  const struct {
    const char* what;
    Font changed;
  } wider[] = {
      {"bold", {"Verdana", 12, 0, true, false, false, false}},
      {"larger", {"Verdana", 20, 0, false, false, false, false}},
  };
  for (const auto& c : wider) EXPECT_GT(text.TextWidth(c.changed, "Caption"), one) << c.what;
  EXPECT_GT(text.TextHeight({"Verdana", 20, 0, false, false, false, false}, "Caption"), height);
}

TEST_F(PangoText, FamiliesThatAreNotInstalledFallBackToSans) {
  // The empty family name is among them; each name must still measure wider than 20 pixels and
  // leave ink.
  for (const char* family : {"MS Sans Serif", "Verdana", "No Such Family 12345", ""}) {
    SCOPED_TRACE(family);
    Font f = font;
    f.name = family;
    EXPECT_GT(text.TextWidth(f, "Caption"), 20);
    Bitmap b = White(200, 40);
    text.TextOut(b, 2, 2, f, "Caption");
    EXPECT_FALSE(Inked(b).IsEmpty());
  }
}

TEST_F(PangoText, DrawsInItsColourWithinTheMeasuredBoxWithoutBackground) {
  Bitmap b = White(300, 60);
  const int x = 10, y = 12;
  text.TextOut(b, x, y, {"Verdana", 16, RGB(200, 0, 0), true, false, false, false}, "Hello");
  const Font bold{"Verdana", 16, 0, true, false, false, false};
  const Rect ink = Inked(b);
  ASSERT_FALSE(ink.IsEmpty());
  // One pixel of overhang to the left of x is allowed.
  EXPECT_GE(ink.left, x - 1);
  EXPECT_GE(ink.top, y);
  EXPECT_LE(ink.right, x + text.TextWidth(bold, "Hello") + 1);
  EXPECT_LE(ink.bottom, y + text.TextHeight(bold, "Hello"));
  // No background: between the letters the paper stays white; in the strokes the colour is solid.
  bool solid = false;
  for (int yy = ink.top; yy < ink.bottom; ++yy)
    for (int xx = ink.left; xx < ink.right; ++xx) {
      const TColor c = PixelAt(b, xx, yy);
      // Blended onto white with coverage a: green = blue = 255 - a, red between 255 and 200.
      const int a = 255 - GreenOf(c);
      // Adding 127 before dividing rounds to the nearest value. For example, coverage a = 128
      // gives (255*127 + 200*128 + 127) / 255 = 58112 / 255 = 227; a = 255 gives exactly 200.
      EXPECT_EQ(RedOf(c), (255 * (255 - a) + 200 * a + 127) / 255) << xx << "," << yy;
      EXPECT_EQ(GreenOf(c), BlueOf(c));
      // At least one fully covered pixel must show the pure colour.
      solid |= c == RGB(200, 0, 0);
    }
  EXPECT_TRUE(solid);
}

TEST_F(PangoText, HonoursTheClipAndTheBitmapEdges) {
  Bitmap b = White(120, 40);
  // Only the left 30 columns may take ink; drawing from (-8, -5) also checks clipping at the
  // bitmap's top and left edges.
  b.ClipTo(Region::FromRect(0, 0, 30, 40));
  text.TextOut(b, -8, -5, font, "Clipped caption");
  const Rect ink = Inked(b);
  ASSERT_FALSE(ink.IsEmpty());
  EXPECT_EQ(ink.left, 0);
  EXPECT_LE(ink.right, 30);

  Bitmap edge = White(20, 10);
  text.TextOut(edge, 15, 6, font, "Wide text that runs off the bitmap");
  // The ink comes from the first call; the second call lies wholly outside the bitmap.
  text.TextOut(edge, -500, -500, font, "Nowhere");
  EXPECT_FALSE(Inked(edge).IsEmpty());
}

TEST_F(PangoText, UnderlineAndStrikeOutAddInk) {
  auto inkOf = [&](bool underline, bool strike) {
    Bitmap b = White(200, 40);
    // The colour 0 is black, so 255 minus green measures how dark each pixel is.
    text.TextOut(b, 4, 4, {"Verdana", 14, 0, false, false, underline, strike}, "mmmm");
    long long dark = 0;
    for (int y = 0; y < 40; ++y)
      for (int x = 0; x < 200; ++x) dark += 255 - GreenOf(PixelAt(b, x, y));
    return std::make_pair(dark, Inked(b));
  };
  const auto plain = inkOf(false, false), underlined = inkOf(true, false), struck = inkOf(false, true);
  EXPECT_GT(underlined.first, plain.first);
  EXPECT_GT(underlined.second.bottom, plain.second.bottom);  // the line lies below the letters
  EXPECT_GT(struck.first, plain.first);
  // The strike-out line lies within the letters, so the ink's bottom edge stays where it was.
  EXPECT_EQ(struck.second.bottom, plain.second.bottom);
}

TEST_F(PangoText, CaptionsInAWindowsCodePageAreShown) {
  // "Café" in Windows-1252 is not UTF-8; it must measure as the UTF-8 text does.
  EXPECT_EQ(text.TextWidth(font, "Caf\xE9"), text.TextWidth(font, "Caf\xC3\xA9"));
}

TEST(TextBackend, CreateTextRendererMakesAWorkingRenderer) {
  auto renderer = CreateTextRenderer();
  ASSERT_NE(renderer, nullptr);
  // A default-constructed Font must still measure a width above zero.
  EXPECT_GT(renderer->TextWidth(Font{}, "Caption"), 0);
}

}  // namespace
}  // namespace morvale
