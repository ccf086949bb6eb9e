// Curved, circular and diagonal reveals, sweeps, starburst and triangular shred.
#include <gtest/gtest.h>

#include "support/PixelMasks.h"
#include "stage/FrameRenderer.h"
#include "stage/styles/ShapeStyles.h"

namespace morvale {
namespace {

using testing::Mask;
using testing::MaskOf;
using testing::Picture;
using testing::StyleRegion;

long long Covered(int style, int W, int H, int P) {
  return MaskOf(StyleRegion(style, W, H, P, 1), W, H).Count();
}

TEST(ShapeStyles, CoverNothingAtZeroAndEverythingAtHundred) {
  // Without the completion step's help: the shapes themselves start outside the screen and end
  // over all of it. (The circular reveal from the centre and the diagonals end at P = 50 or
  // before, the triangular shred at P = 100.)
  struct Case {
    int style, W, H;
  };
  const Case cases[] = {
      {58, 800, 600}, {59, 800, 600}, {69, 800, 600}, {70, 600, 800}, {80, 640, 480},
      {81, 640, 480}, {82, 480, 640}, {83, 640, 480}, {84, 320, 200}, {85, 320, 200},
      {110, 200, 120}, {111, 200, 120}, {112, 200, 120}, {113, 200, 120}, {114, 300, 200},
      {115, 300, 200}, {116, 300, 200}, {117, 800, 600},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "style " << c.style << " at " << c.W << "x" << c.H);
    EXPECT_EQ(Covered(c.style, c.W, c.H, 0), 0);
    const Mask full = MaskOf(StyleRegion(c.style, c.W, c.H, 100, 1), c.W, c.H);
    EXPECT_EQ(full.Count(), (long long)c.W * c.H) << Picture(full);
  }
}

TEST(ShapeStyles, GrowWithProgress) {
  const int styles[] = {58, 59, 69, 70, 80, 81, 82, 83, 84, 85, 110, 113, 114, 115, 116, 117};
  for (int style : styles) {
    SCOPED_TRACE(style);
    long long previous = 0;
    for (int P : {20, 40, 60, 80}) {
      const long long now = Covered(style, 400, 300, P);
      EXPECT_GE(now, previous) << "P " << P;
      previous = now;
    }
    EXPECT_GT(previous, 0);
    EXPECT_LT(Covered(style, 400, 300, 20), 400 * 300);
  }
}

TEST(CurvedReveal, MovingEdgeIsHalfEllipseBulgingForward) {
  // Style 58 at P = 25 on 800 x 600: the rectangle ends at x = 400 and its end is a half ellipse
  // 800 wide and 610 high, so the mid-height row reaches furthest.
  const Mask m = MaskOf(StyleRegion(58, 800, 600, 25, 1), 800, 600);
  auto reach = [&](int y) {
    int x = 0;
    while (x < 800 && m.At(x, y)) ++x;
    return x;
  };
  EXPECT_GE(reach(300), 399);
  EXPECT_LE(reach(300), 400);
  EXPECT_LT(reach(0), reach(150));
  EXPECT_LT(reach(150), reach(300));
  EXPECT_LT(reach(599), reach(450));
  for (int y = 0; y < 600; ++y)
    for (int x = reach(y); x < 800; ++x) ASSERT_FALSE(m.At(x, y)) << x << "," << y;
}

TEST(CurvedReveal, BottomRightCornerUsesTheHeightForBothRadii) {
  // Style 83 rounds its corner with 2H by 2H, style 81 with 2W by 2H.
  constexpr int W = 800, H = 400;
  const Region r83 = *StyleRegion(83, W, H, 30, 1);
  EXPECT_EQ(r83, Region::FromRoundRect(W - 480, H - 240, 3 * W, 3 * H, 2 * H, 2 * H));
  const Region r81 = *StyleRegion(81, W, H, 30, 1);
  EXPECT_EQ(r81, Region::FromRoundRect(W - 480, -2 * H, 3 * W, 240, 2 * W, 2 * H));
}

TEST(CircularReveal, FromCentreIsRoundedAndCentred) {
  constexpr int W = 400, H = 300;
  const Region r = *StyleRegion(84, W, H, 20, 1);  // pw = 80, ph = 60
  EXPECT_EQ(r.Bounds(), (Rect{120, 90, 280, 210}));
  EXPECT_TRUE(r.Contains(200, 150));
  EXPECT_FALSE(r.Contains(120, 90)) << "the corners are rounded off";
}

TEST(CircularReveal, ToCentreLeavesExactlyTheOutsideOfTheShape) {
  constexpr int W = 400, H = 300;
  const Mask m = MaskOf(StyleRegion(85, W, H, 40, 1), W, H);  // pw = 160, ph = 120
  const Region shape = Region::FromRoundRect(160 - 200, 120 - 150, 600 - 160, 450 - 120,
                                             9 * 240 / 5, 9 * 180 / 5);
  Mask outside = MaskOf(shape, W, H);
  for (auto& bit : outside.bits) bit = !bit;
  EXPECT_TRUE(m == outside) << Picture(m);
  EXPECT_FALSE(m.At(200, 150));
  EXPECT_TRUE(m.At(0, 0));
}

TEST(DiagonalReveal, HalfwayCoversTheTopLeftHalf) {
  constexpr int W = 200, H = 100;
  const Mask m = MaskOf(StyleRegion(110, W, H, 50, 1), W, H);
  for (int y = 0; y < H; ++y) {
    for (int x = 0; x < W; ++x) {
      // The pixel's centre against the line from (W, 0) to (0, H).
      const double side = (x + 0.5) / W + (y + 0.5) / H;
      if (side < 0.999) {
        ASSERT_TRUE(m.At(x, y)) << x << "," << y;
      } else if (side > 1.001) {
        ASSERT_FALSE(m.At(x, y)) << x << "," << y;
      }
    }
  }
}

TEST(DiagonalReveal, EachCornerGrowsItsOwnTriangle) {
  constexpr int W = 200, H = 100;
  struct Case {
    int style, cornerX, cornerY;
  };
  const Case cases[] = {{110, 0, 0}, {111, W - 1, 0}, {112, 0, H - 1}, {113, W - 1, H - 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.style);
    const Mask m = MaskOf(StyleRegion(c.style, W, H, 20, 1), W, H);  // legs 80 and 40
    EXPECT_TRUE(m.At(c.cornerX, c.cornerY));
    EXPECT_FALSE(m.At(W - 1 - c.cornerX, H - 1 - c.cornerY));
    EXPECT_FALSE(m.At(W / 2, H / 2));
    EXPECT_EQ(m.Count(), 80 * 40 / 2);
  }
}

TEST(Sweeps, MeetAlongTheMainDiagonal) {
  constexpr int W = 300, H = 200;
  for (int style : {114, 115}) {
    SCOPED_TRACE(style);
    const Mask m = MaskOf(StyleRegion(style, W, H, 50, 1), W, H);
    // Both triangles turn about opposite corners: the two halves are mirror images.
    Mask turned(W, H);
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x) turned.Set(x, y, m.At(W - 1 - x, H - 1 - y));
    long long differ = 0;
    for (std::size_t i = 0; i < m.bits.size(); ++i) differ += m.bits[i] != turned.bits[i];
    EXPECT_LT(differ, W + H) << "only pixels on the triangles' edges may differ";
  }
  // Anticlockwise turns about the left and right sides, clockwise about the top and bottom.
  const Mask anti = MaskOf(StyleRegion(114, W, H, 30, 1), W, H);
  EXPECT_TRUE(anti.At(0, H / 2) && anti.At(W - 1, H / 2));
  EXPECT_FALSE(anti.At(W / 2, 0));
  const Mask clock = MaskOf(StyleRegion(115, W, H, 30, 1), W, H);
  EXPECT_TRUE(clock.At(W / 2, 0) && clock.At(W / 2, H - 1));
  EXPECT_FALSE(clock.At(0, H / 2));
}

TEST(Starburst, FourTrianglesAlongTheSidesClockwise) {
  constexpr int W = 300, H = 200;
  const Mask m = MaskOf(StyleRegion(116, W, H, 30, 1), W, H);  // pw = 90, ph = 60
  EXPECT_TRUE(m.At(1, H - 5));      // up the left side from the bottom-left corner
  EXPECT_TRUE(m.At(5, 1));          // along the top from the top-left corner
  EXPECT_TRUE(m.At(W - 5, H - 2));  // along the bottom from the bottom-right corner
  EXPECT_TRUE(m.At(W - 2, 5));      // down the right side from the top-right corner
  EXPECT_FALSE(m.At(W - 2, H / 2 + 20));
  EXPECT_FALSE(m.At(W / 2 + 20, 1));
  EXPECT_FALSE(m.At(1, H / 2 - 20));
}

TEST(TriangularShred, EmptyUntilTheLegsReachFivePixels) {
  // 100 x 80: pw = P; t = pw / 5 stays 0 below P = 5.
  for (int P : {1, 4}) {
    const auto r = StyleRegion(117, 100, 80, P, 1);
    ASSERT_TRUE(r);
    EXPECT_TRUE(r->Empty()) << P;
  }
  // At P = 50 each of the hundred cells holds the same right triangle in its top-left corner.
  const Mask m = MaskOf(StyleRegion(117, 200, 100, 50, 1), 200, 100);  // t = 20, th = 10
  for (int i = 0; i < 10; ++i) {
    for (int j = 0; j < 10; ++j) {
      const int cx = j * 20, cy = i * 10;
      EXPECT_TRUE(m.At(cx, cy));
      EXPECT_FALSE(m.At(cx + 19, cy + 9));
    }
  }
}

}  // namespace
}  // namespace morvale
