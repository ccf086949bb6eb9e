// The new image of a transition: picture placement and fitting, tiling, captions.
#include <gtest/gtest.h>

#include "RecordingTextRenderer.h"
#include "raster/Raster.h"
#include "stage/Composition.h"
#include "support/PixelMasks.h"

namespace morvale {
namespace {

using testing::PatternBitmap;
using testing::RecordingTextRenderer;
using testing::SolidBitmap;

// Pixels are three bytes at 3 * x, stored blue, green, red; RGB repacks them, so bytes 30, 20, 10
// give RGB(10, 20, 30).
TColor PixelAt(const Bitmap& b, int x, int y) {
  const std::uint8_t* p = b.Row(y) + 3 * x;
  return RGB(p[2], p[1], p[0]);
}

// The smaller scale wins and the result is centred in the frame, while the image's own offset is
// dropped. For 400x300 into 800x500, the width is 400 * 500 / 300, which rounds to 667, so the
// left edge is (800 - 667) / 2 = 66 and the right edge is 733.
TEST(FitRect, KeepsTheAspectRatioAndCentres) {
  struct Case {
    Rect image, frame, expected;
  } cases[] = {
      {{0, 0, 400, 300}, {0, 0, 800, 600}, {0, 0, 800, 600}},
      {{0, 0, 400, 300}, {0, 0, 800, 500}, {66, 0, 733, 500}},  // 667 wide, rounded
      {{0, 0, 300, 400}, {0, 0, 800, 600}, {175, 0, 625, 600}},
      {{0, 0, 1000, 100}, {0, 0, 800, 600}, {0, 260, 800, 340}},
      {{50, 50, 150, 150}, {10, 20, 110, 220}, {10, 70, 110, 170}},  // frame offset kept
      {{0, 0, 0, 300}, {0, 0, 800, 600}, {0, 0, 0, 0}},              // no width: nothing
  };
  for (const auto& c : cases) EXPECT_EQ(FitRect(c.image, c.frame), c.expected);
}

// Centring halves the size difference, so a larger picture overhangs: (800 - 1000) / 2 = -100. For
// 1001 the half of -201 is also -100, so the odd pixel goes to the right and bottom. Without
// centring the picture sits at the origin.
TEST(PlacePicture, CentresAndOverhangs) {
  EXPECT_EQ(PlacePicture(1000, 1000, 800, 600, true), (Rect{-100, -200, 900, 800}));
  EXPECT_EQ(PlacePicture(1001, 1001, 800, 600, true), (Rect{-100, -200, 901, 801}));
  EXPECT_EQ(PlacePicture(400, 300, 800, 600, true), (Rect{200, 150, 600, 450}));
  EXPECT_EQ(PlacePicture(400, 300, 800, 600, false), (Rect{0, 0, 400, 300}));
}

// Codes 0 to 5 are three columns by two rows. The column is x 8, (600 - 100) / 2 = 250 or 600 -
// 100 - 8 = 492, and the row is y 8 or 600 - 12 - 16 = 572. Code 6 takes the last two arguments as
// the origin, and the other codes tried fall back to x 10.
TEST(CaptionOrigin, SevenPlacesAndTheDefaultRow) {
  // W 600, H 600, caption 100 wide, 12 points.
  struct Case {
    int code;
    Point expected;
  } cases[] = {
      {0, {8, 8}},     {1, {250, 8}},   {2, {492, 8}},   {3, {8, 572}},
      {4, {250, 572}}, {5, {492, 572}}, {6, {33, 44}},   {7, {10, 572}},
      {-1, {10, 8}},   {-5, {10, 572}}, {2000, {10, 572}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(CaptionOrigin(c.code, 600, 600, 100, 12, 33, 44), c.expected) << c.code;
}

// Since 800 / 64 = 12.5 and 600 / 64 = 9.4, 13 columns and 10 rows of tiles are started, the last
// ones cut off at the edge, which gives 130 marked corners.
TEST(TileGraphic, CoversFromTheTopLeftCorner) {
  Bitmap tile = SolidBitmap(64, 64, RGB(10, 20, 30));
  Fill(tile, Rect{0, 0, 1, 1}, RGB(255, 0, 0));  // marks each tile's corner
  Bitmap canvas = SolidBitmap(800, 600, 0);
  TileGraphic(canvas, canvas.Bounds(), Picture::FromBitmap(tile));
  int corners = 0;
  for (int y = 0; y < 600; ++y)
    for (int x = 0; x < 800; ++x)
      if (PixelAt(canvas, x, y) == RGB(255, 0, 0)) {
        EXPECT_EQ(x % 64, 0);
        EXPECT_EQ(y % 64, 0);
        ++corners;
      }
  EXPECT_EQ(corners, 13 * 10);
  EXPECT_EQ(PixelAt(canvas, 799, 599), RGB(10, 20, 30));
}

TEST(TileGraphic, NothingWithoutAGraphic) {
  Bitmap canvas = SolidBitmap(10, 10, RGB(1, 1, 1));
  TileGraphic(canvas, canvas.Bounds(), Picture());
  EXPECT_TRUE(canvas == SolidBitmap(10, 10, RGB(1, 1, 1)));
}

// A 40x30 green picture on an 80x50 target over a dark blue colour.
struct ComposeFixture : ::testing::Test {
  Picture picture = Picture::FromBitmap(SolidBitmap(40, 30, RGB(0, 200, 0)));
  Picture background = Picture::FromBitmap(PatternBitmap(7, 5, 9));
  CompositionSettings settings;
  RecordingTextRenderer text;
  Bitmap target{80, 50};

  ComposeFixture() {
    settings.color = RGB(0, 0, 99);
    settings.picture = &picture;
  }
};

TEST_F(ComposeFixture, PictureOverColourUnstretched) {
  settings.center = false;
  EXPECT_EQ(ComposeTarget(target, settings, &text), (Rect{0, 0, 40, 30}));
  EXPECT_EQ(PixelAt(target, 39, 29), RGB(0, 200, 0));
  EXPECT_EQ(PixelAt(target, 40, 29), RGB(0, 0, 99));
  EXPECT_EQ(PixelAt(target, 0, 30), RGB(0, 0, 99));
}

TEST_F(ComposeFixture, StretchFillsAndFineKeepsTheAspect) {
  settings.stretch = true;
  ComposeTarget(target, settings, &text);
  EXPECT_TRUE(target == SolidBitmap(80, 50, RGB(0, 200, 0)));

  settings.stretchFine = true;  // 40x30 into 80x50: 67x50 at (6, 0)
  ComposeTarget(target, settings, &text);
  // The width 40 * 50 / 30 = 66.7 rounds to 67 columns, and they start at (80 - 67) / 2 = 6.5,
  // truncated to 6, so 72 is the last green column.
  EXPECT_EQ(PixelAt(target, 5, 10), RGB(0, 0, 99));
  EXPECT_EQ(PixelAt(target, 6, 10), RGB(0, 200, 0));
  EXPECT_EQ(PixelAt(target, 72, 49), RGB(0, 200, 0));
  EXPECT_EQ(PixelAt(target, 73, 10), RGB(0, 0, 99));
}

// With clearOldImage set, no picture is drawn and no rectangle is returned, so only the background
// mode shows. Here bmCentered draws nothing, like bmNone, and the other two modes match the same
// raster calls made directly.
TEST_F(ComposeFixture, BackgroundModes) {
  settings.clearOldImage = true;
  settings.background = &background;
  Bitmap tiled(80, 50);
  Fill(tiled, tiled.Bounds(), settings.color);
  TileGraphic(tiled, tiled.Bounds(), background);
  Bitmap stretched(80, 50);
  StretchDraw(stretched, stretched.Bounds(), background);

  const struct {
    TBackgroundMode mode;
    Bitmap expected;
  } cases[] = {
      {bmNone, SolidBitmap(80, 50, RGB(0, 0, 99))},
      {bmCentered, SolidBitmap(80, 50, RGB(0, 0, 99))},
      {bmTiled, tiled},
      {bmStretched, stretched},
  };
  for (const auto& c : cases) {
    settings.bgMode = c.mode;
    EXPECT_FALSE(ComposeTarget(target, settings, &text).has_value());
    EXPECT_TRUE(target == c.expected) << int(c.mode);
  }
}

TEST_F(ComposeFixture, ClearOldImageDrawsNeitherPictureNorCaption) {
  settings.clearOldImage = true;
  settings.showCaption = true;
  settings.caption = "Hello";
  ComposeTarget(target, settings, &text);
  EXPECT_TRUE(target == SolidBitmap(80, 50, RGB(0, 0, 99)));
  EXPECT_TRUE(text.calls.empty());
}

TEST_F(ComposeFixture, CaptionWithShadowKeepsTheFontColour) {
  settings.showCaption = true;
  settings.showCaptionShadow = true;
  settings.caption = "Hi";
  settings.captionFont.color = RGB(255, 255, 255);
  settings.captionFont.size = 12;
  settings.captionPosition = 5;
  ComposeTarget(target, settings, &text);
  ASSERT_EQ(text.calls.size(), 2u);
  // 12 pixels of text: right edge 8 from the border, top at 50 - 12 - 16.
  EXPECT_EQ(text.calls[0].x, 80 - 12 - 8 + 1);
  EXPECT_EQ(text.calls[0].y, 22 + 1);
  // The shadow comes first, one pixel right and down, in colour 0; the text follows at the
  // computed origin in the font colour.
  EXPECT_EQ(text.calls[0].font.color, 0u);
  EXPECT_EQ(text.calls[1].x, 60);
  EXPECT_EQ(text.calls[1].y, 22);
  EXPECT_EQ(text.calls[1].font.color, RGB(255, 255, 255));
  // The shadow's colour does not stay in the caller's settings.
  EXPECT_EQ(settings.captionFont.color, RGB(255, 255, 255));
  // The recorder marks each call's origin, and the text's mark at (60, 22) leaves the shadow's
  // mark in place.
  EXPECT_EQ(PixelAt(target, 61, 23), 0u);
}

TEST_F(ComposeFixture, NoCaptionUnlessShown) {
  settings.caption = "Hi";
  ComposeTarget(target, settings, &text);
  EXPECT_TRUE(text.calls.empty());
  settings.showCaption = true;
  // Only the absence of a crash is checked here.
  ComposeTarget(target, settings, nullptr);  // no renderer: no caption, no crash
}

}  // namespace
}  // namespace morvale
