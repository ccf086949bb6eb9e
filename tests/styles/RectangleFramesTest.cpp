// Whole frames of the rectangle styles, rendered as the slide stage renders them, checked
// pixel by pixel against the pieces each style is made of.
#include <gtest/gtest.h>

#include <optional>
#include <tuple>
#include <utility>
#include <vector>

#include "raster/Raster.h"
#include "stage/FrameRenderer.h"
#include "stage/styles/RectangleStyles.h"

namespace morvale {
namespace {

// Every pixel of the new image differs from its neighbours and from the old image, so a pixel
// taken from a wrong place shows.
Bitmap NewImage(int width, int height) {
  Bitmap image(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      std::uint8_t* p = image.Row(y) + 3 * x;
      p[0] = std::uint8_t(x);
      p[1] = std::uint8_t(y);
      p[2] = std::uint8_t(100 + (x + y) % 100);
    }
  return image;
}

Bitmap OldImage(int width, int height) {
  Bitmap image(width, height);
  Fill(image, image.Bounds(), RGB(1, 250, 250));
  return image;
}

struct Pixel {
  std::uint8_t b, g, r;
  friend bool operator==(const Pixel&, const Pixel&) = default;
};
Pixel At(const Bitmap& image, int x, int y) {
  const std::uint8_t* p = image.Row(y) + 3 * x;
  return {p[0], p[1], p[2]};
}

struct Rendered {
  Bitmap screen;
  std::vector<Rect> invalidated;
};

Rendered Render(int style, int width, int height, int progress) {
  const Bitmap old = OldImage(width, height), target = NewImage(width, height);
  Rendered out;
  RenderTransitionFrame(style, progress, 1, old, target, out.screen,
                        [&](const Rect& r) { out.invalidated.push_back(r); });
  return out;
}

// One piece of a frame. D is the destination as the stretch copy takes it (a negative extent
// for the mirrored roll); `area` is what the piece invalidates, D when not given.
struct Piece {
  Rect D, S;
  std::optional<Rect> area = std::nullopt;
};

struct FrameCase {
  int style, width, height, progress;
  std::vector<Piece> pieces;  // in drawing order; the last one is the completion step's
};

// The frames of every kind of rectangle style, at odd widths, portrait and landscape sizes.
const FrameCase kFrames[] = {
    // Single rectangles.
    {7, 21, 14, 40, {{{0, 0, 34, 14}, {0, 0, 8, 14}}}},  // pw 8, ph 5
    {9, 21, 14, 40, {{{-13, 0, 34, 14}, {6, 0, 14, 14}}}},
    {42, 21, 14, 40, {{{-13, 9, 8, 23}, {0, 0, 21, 14}}}},
    {51, 12, 17, 60, {{{-5, -7, 17, 24}, {2, 3, 9, 13}}}},  // pw 7, ph 10
    {53, 21, 15, 40, {{{6, 4, 14, 10}, {6, 4, 14, 10}}}},   // pw 8, ph 6
    {36, 12, 17, 60, {{{5, 0, 12, 10}, {0, 0, 12, 17}}}},
    // Two pieces.
    {12, 21, 14, 40, {{{0, 0, 5, 14}, {0, 0, 5, 14}}, {{16, 0, 21, 14}, {16, 0, 21, 14}}}},
    {13, 21, 14, 40, {{{0, 0, 5, 14}, {0, 0, 11, 14}}, {{16, 0, 21, 14}, {10, 0, 21, 14}}}},
    {29, 12, 17, 60, {{{0, 0, 12, 6}, {0, 0, 12, 6}}, {{0, 11, 12, 17}, {0, 11, 12, 17}}}},
    {30, 12, 17, 60, {{{0, 0, 12, 6}, {0, 0, 12, 9}}, {{0, 11, 12, 17}, {0, 8, 12, 17}}}},
    // Unroll: the roll band is mirrored, and covers two lines more than its own width.
    {14, 31, 9, 50,  // pw 16, band 3
     {{{20, 0, 15, 9}, {19, 0, 22, 9}, Rect{16, 0, 21, 9}}, {{0, 0, 16, 9}, {0, 0, 16, 9}}}},
    {15, 31, 9, 10,  // pw 3, band pw/2
     {{{29, 0, 26, 9}, {26, 0, 27, 9}, Rect{27, 0, 30, 9}}, {{28, 0, 31, 9}, {28, 0, 31, 9}}}},
    {31, 9, 31, 95,  // ph 29, band (H - ph)/2; its cover is cut at the bottom edge
     {{{0, 31, 9, 28}, {0, 30, 9, 31}, Rect{0, 29, 9, 31}}, {{0, 0, 9, 29}, {0, 0, 9, 29}}}},
    {32, 9, 31, 50,  // ph 16
     {{{0, 16, 9, 11}, {0, 9, 9, 12}, Rect{0, 12, 9, 17}}, {{0, 15, 9, 31}, {0, 15, 9, 31}}}},
    // Build-up: the finished part in place, a strip beyond it stretched over the rest. 33 and
    // 34 repeat the names of 18 and 25 but build up from the top and the bottom.
    {16, 41, 10, 30, {{{0, 0, 12, 10}, {0, 0, 12, 10}}, {{12, 0, 41, 10}, {12, 0, 14, 10}}}},
    {17, 41, 10, 30, {{{29, 0, 41, 10}, {29, 0, 41, 10}}, {{0, 0, 29, 10}, {27, 0, 29, 10}}}},
    {33, 10, 41, 30, {{{0, 0, 10, 12}, {0, 0, 10, 12}}, {{0, 12, 10, 41}, {0, 12, 10, 14}}}},
    {34, 10, 41, 30, {{{0, 29, 10, 41}, {0, 29, 10, 41}}, {{0, 0, 10, 29}, {0, 27, 10, 29}}}},
    // Four pieces.
    {54, 21, 15, 40,
     {{{0, 0, 21, 3}, {0, 0, 21, 3}}, {{0, 12, 21, 15}, {0, 12, 21, 15}},
      {{0, 0, 4, 15}, {0, 0, 4, 15}}, {{17, 0, 21, 15}, {17, 0, 21, 15}}}},
    {55, 21, 15, 40,
     {{{0, 0, 5, 4}, {0, 0, 5, 4}}, {{0, 11, 5, 15}, {0, 11, 5, 15}},
      {{16, 11, 21, 15}, {16, 11, 21, 15}}, {{16, 0, 21, 4}, {16, 0, 21, 4}}}},
    {56, 21, 15, 40,
     {{{0, 0, 5, 4}, {0, 0, 11, 8}}, {{0, 12, 5, 15}, {0, 8, 11, 15}},
      {{17, 12, 21, 15}, {11, 8, 21, 15}}, {{17, 0, 21, 4}, {11, 0, 21, 8}}}},
    {57, 21, 15, 40,
     {{{-6, 0, 5, 8}, {0, 0, 11, 8}}, {{9, -4, 21, 4}, {9, 0, 21, 8}},
      {{17, 6, 27, 15}, {11, 6, 21, 15}}, {{0, 12, 11, 19}, {0, 8, 11, 15}}}},
    {57, 12, 17, 30,  // pw 4, ph 5
     {{{-4, 0, 3, 9}, {0, 0, 7, 9}}, {{5, -6, 12, 3}, {5, 0, 12, 9}},
      {{10, 7, 16, 17}, {7, 7, 12, 17}}, {{0, 15, 7, 23}, {0, 9, 7, 17}}}},
};

TEST(RectangleFrames, EachPieceIsCopiedInOrderAndInvalidated) {
  for (const FrameCase& c : kFrames) {
    SCOPED_TRACE(testing::Message() << "style " << c.style << " at " << c.width << "x" << c.height
                                    << " P " << c.progress);
    const Rendered frame = Render(c.style, c.width, c.height, c.progress);

    Bitmap expected = OldImage(c.width, c.height);
    const Bitmap target = NewImage(c.width, c.height);
    std::vector<Rect> invalidated;
    for (const Piece& piece : c.pieces) {
      CopyRect(expected, piece.D, target, piece.S);
      invalidated.push_back(piece.area.value_or(piece.D));
    }
    EXPECT_TRUE(frame.screen == expected);
    EXPECT_EQ(frame.invalidated, invalidated);
  }
}

TEST(RectangleFrames, MagnifiedLeftQuarterIsDrawnSevenTimesAsWide) {
  const Bitmap old = OldImage(800, 600), target = NewImage(800, 600);
  Bitmap screen = OldImage(800, 600);
  FrameState frame{.screen = screen, .target = target, .old = old, .D = {}, .S = {}, .region = {},
                   .invalidate = {}, .base = {}, .written = {}};
  SetFrameQuantities(frame, 800, 600, 25, 1);
  StyleAt(7).rule(frame, StyleAt(7).params);
  EXPECT_EQ(frame.D, (Rect{0, 0, 1400, 600}));
  EXPECT_EQ(frame.S, (Rect{0, 0, 200, 600}));

  const Rendered rendered = Render(7, 800, 600, 25);
  for (int x : {0, 6, 7, 13, 14, 400, 799})
    for (int y : {0, 299, 599})
      EXPECT_EQ(At(rendered.screen, x, y), At(target, (2 * x + 1) / 14, y)) << x << "," << y;
}

// At P = 0 the completion step adds nothing, but pieces drawn inside a rule still show.
TEST(RectangleFrames, PiecesDrawnByTheRuleShowAtTheStart) {
  constexpr int W = 21, H = 15;
  const Bitmap target = NewImage(W, H);
  struct Case {
    int style;
    std::vector<std::pair<Rect, Rect>> pieces;  // D and S of what shows of the new image
  } const cases[] = {
      {12, {{{0, 0, 1, H}, {0, 0, 1, H}}}},
      // Three corners: the fourth is the completion step's piece.
      {55, {{{0, 0, 1, 1}, {0, 0, 1, 1}},
            {{0, H - 1, 1, H}, {0, H - 1, 1, H}},
            {{W - 1, H - 1, W, H}, {W - 1, H - 1, W, H}}}},
      // The top-left quarter squeezed into one pixel; the other quarters are still empty.
      {56, {{{0, 0, 1, 1}, {0, 0, 11, 8}}}},
      {1, {}},
      {54, {}},
  };
  for (const Case& c : cases) {
    Bitmap expected = OldImage(W, H);
    for (const auto& [D, S] : c.pieces) CopyRect(expected, D, target, S);
    EXPECT_TRUE(Render(c.style, W, H, 0).screen == expected) << "style " << c.style;
  }
}

TEST(RectangleFrames, EveryStyleEndsOnTheNewImage) {
  for (const auto& [width, height] : {std::pair{21, 14}, std::pair{12, 17}}) {
    const Bitmap target = NewImage(width, height);
    for (int style = 1; style <= 57; ++style)
      EXPECT_TRUE(Render(style, width, height, 100).screen == target) << "style " << style;
  }
}

// Near the far edge the build-up strip runs past the new image: the part inside is stretched
// over the rest, which here is the rest of the new image in place.
TEST(RectangleFrames, BuildUpNearTheFarEdgeDrawsOnlyTheNewImage) {
  for (const auto& [style, width, height] :
       {std::tuple{16, 100, 10}, std::tuple{17, 100, 10}, std::tuple{33, 10, 100}, std::tuple{34, 10, 100}}) {
    EXPECT_TRUE(Render(style, width, height, 97).screen == NewImage(width, height)) << style;
  }
}

TEST(CopyRectMirrored, MirrorsAlongEachAxisOverTwoMoreLines) {
  const Bitmap source = NewImage(4, 3);
  struct Case {
    Rect dest;
    bool mirrorX, mirrorY;
    Rect covered;
    Point probe, probeSource;  // one pixel of the result and the source pixel it shows
  } const cases[] = {
      // Columns 1..4: column 4 shows source column 0, column 1 source column 3.
      {{1, 0, 3, 3}, true, false, {1, 0, 5, 3}, {4, 0}, {0, 0}},
      {{1, 0, 3, 3}, true, false, {1, 0, 5, 3}, {1, 2}, {3, 2}},
      // Rows 0..3 of a 4-row cover for 2 rows given; row 3 shows source row 0.
      {{0, 0, 4, 2}, false, true, {0, 0, 4, 4}, {2, 3}, {2, 0}},
      {{0, 0, 2, 2}, true, true, {0, 0, 4, 4}, {3, 3}, {0, 0}},
  };
  for (const Case& c : cases) {
    Bitmap dest = OldImage(6, 5);
    EXPECT_EQ(CopyRectMirrored(dest, c.dest, source, source.Bounds(), c.mirrorX, c.mirrorY), c.covered);
    EXPECT_EQ(At(dest, c.probe.x, c.probe.y), At(source, c.probeSource.x, c.probeSource.y));
    // Nothing outside the covered rectangle changes.
    const Bitmap old = OldImage(6, 5);
    for (int y = 0; y < 5; ++y)
      for (int x = 0; x < 6; ++x)
        if (x < c.covered.left || x >= c.covered.right || y < c.covered.top || y >= c.covered.bottom) {
          EXPECT_EQ(At(dest, x, y), At(old, x, y)) << x << "," << y;
        }
  }
}

TEST(CopyRectMirrored, CutsTheSourceToTheBitmapAndDrawsNothingForAnEmptySource) {
  const Bitmap source = NewImage(4, 3);
  Bitmap dest = OldImage(6, 3);
  // Source columns -2..1 cut to 0..1: two columns stretched over the four of the cover.
  EXPECT_EQ(CopyRectMirrored(dest, {0, 0, 2, 3}, source, {-2, 0, 2, 3}, true, false), (Rect{0, 0, 4, 3}));
  EXPECT_EQ(At(dest, 3, 1), At(source, 0, 1));
  EXPECT_EQ(At(dest, 0, 1), At(source, 1, 1));

  Bitmap untouched = OldImage(6, 3);
  EXPECT_TRUE(CopyRectMirrored(untouched, {0, 0, 2, 3}, source, {4, 0, 8, 3}, true, false).IsEmpty());
  EXPECT_TRUE(untouched == OldImage(6, 3));
}

}  // namespace
}  // namespace morvale
