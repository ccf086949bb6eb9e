// Bars, criss-cross, uneven shreds, speckle and random squares: the regions their builders make.
#include <gtest/gtest.h>

#include <vector>

#include "support/PixelMasks.h"
#include "platform/Arith.h"
#include "stage/FrameRenderer.h"
#include "stage/styles/BandedStyles.h"

namespace morvale {
namespace {

using testing::Mask;
using testing::MaskOf;
using testing::Picture;
using testing::StyleRegion;

// Rows (or columns) in bands of five: the first of every ten set from `from` to `to`.
void SetFirstBands(Mask& m, int from, int to) {
  for (int y = 0; y < m.height; y += 10) m.SetRect(from, y, to, y + 5);
}
void SetSecondBands(Mask& m, int from, int to) {
  for (int y = 5; y < m.height; y += 10) m.SetRect(from, y, to, y + 5);
}

// W = 800, Step 2 (snap margin 18), style 60 "Bars in from right".
TEST(BarsRegion, ReachSnapsAndSecondPhaseOfBarsFromRight) {
  struct Case {
    int P;
    int firstFrom;   // first bands covered from here to the right edge
    int secondFrom;  // second bands likewise; 800 for none
  };
  const Case cases[] = {
      {30, 320, 800},  // reach 480
      {49, 0, 800},    // reach 784 is within 18 of the edge: whole bands
      {70, 0, 480},    // reach 1120: first bands whole, second grow by 320
      {100, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.P);
    Mask expected(800, 600);
    SetFirstBands(expected, c.firstFrom, 800);
    SetSecondBands(expected, c.secondFrom, 800);
    const auto region = StyleRegion(60, 800, 600, c.P, 2);
    ASSERT_TRUE(region);
    EXPECT_TRUE(MaskOf(*region, 800, 600) == expected);
  }
}

TEST(BarsRegion, KindsInBothPhases) {
  constexpr int W = 40, H = 30;
  struct Case {
    int kind, reach;
    int firstFrom, firstTo, secondFrom, secondTo;  // second bands: from == to for none
  };
  const Case cases[] = {
      {1, 12, 28, 40, 0, 0},  {2, 12, 0, 12, 0, 0},   {4, 12, 0, 12, 0, 0},
      {5, 12, 28, 40, 0, 0},  {1, 52, 0, 40, 28, 40}, {2, 52, 0, 40, 0, 12},
      {4, 52, 0, 40, 28, 40}, {5, 52, 0, 40, 0, 12},
      {3, 12, 28, 40, 0, 12},  // one band from the right, the next from the left
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "kind " << c.kind << " reach " << c.reach);
    Mask expected(W, H);
    SetFirstBands(expected, c.firstFrom, c.firstTo);
    SetSecondBands(expected, c.secondFrom, c.secondTo);
    const Mask got = MaskOf(BarsRegion(c.reach, 0, W, H, 0, c.kind, 0), W, H);
    EXPECT_TRUE(got == expected) << Picture(got);
    // The vertical pass is the horizontal one turned on its side.
    const Mask turned = MaskOf(BarsRegion(0, c.reach, H, W, 0, 0, c.kind), H, W);
    EXPECT_TRUE(turned == expected.Transposed()) << Picture(turned);
  }
}

TEST(BarsRegion, SnapMarginMakesFirstBandsWholeAtOnce) {
  // Step 90 or more: the margin is the whole side, so any reach above 0 snaps.
  const Mask got = MaskOf(BarsRegion(2, 0, 100, 20, 100, 1, 0), 100, 20);
  Mask expected(100, 20);
  SetFirstBands(expected, 0, 100);
  EXPECT_TRUE(got == expected) << Picture(got);
  // Without a margin (styles 64, 75, 98) nothing snaps, even one pixel short of the side.
  const Mask noSnap = MaskOf(BarsRegion(99, 0, 100, 20, 0, 2, 0), 100, 20);
  EXPECT_FALSE(noSnap.At(99, 0));
  EXPECT_TRUE(noSnap.At(98, 0));
}

TEST(BarsRegion, NothingAtZeroProgressAndNoRegionWithoutKinds) {
  const auto zero = BarsRegion(0, 0, 80, 60, 10, 1, 1);
  ASSERT_TRUE(zero);  // zero-width pieces: a region, but an empty one
  EXPECT_TRUE(zero->Empty());
  EXPECT_FALSE(BarsRegion(30, 30, 80, 60, 10, 0, 0));
}

TEST(BarsRegion, CrissCrossCornersKeepsWhereBothCornersReach) {
  constexpr int W = 200, H = 100;
  for (int P : {10, 30, 60, 90}) {
    SCOPED_TRACE(P);
    Bitmap screen(W, H);
    FrameState frame{.screen = screen, .target = screen, .old = screen, .D = {}, .S = {},
                     .region = {}, .invalidate = {}, .base = {}, .written = {}};
    SetFrameQuantities(frame, W, H, P, 3);
    const Mask fromBottomRight =
        MaskOf(BarsRegion(2 * frame.pw, 2 * frame.ph, W, H, frame.Q, 1, 1), W, H);
    const Mask fromTopLeft =
        MaskOf(BarsRegion(2 * frame.pw, 2 * frame.ph, W, H, frame.Q, 2, 2), W, H);
    Mask both(W, H);
    for (std::size_t i = 0; i < both.bits.size(); ++i)
      both.bits[i] = fromBottomRight.bits[i] && fromTopLeft.bits[i];
    EXPECT_TRUE(MaskOf(StyleRegion(99, W, H, P, 3), W, H) == both);
  }
}

// Every banded style ends with its own region over the whole screen (without the completion
// step's help), which holds only with the right reach and kinds in the catalogue.
TEST(BandedStyles, RegionCoversTheScreenAtHundred) {
  constexpr int W = 200, H = 150;
  std::vector<int> styles;
  for (int style = 60; style <= 127; ++style) {
    const bool banded = (style <= 68 || (style >= 71 && style <= 79) ||
                         (style >= 86 && style <= 109) || style >= 123);
    if (banded) styles.push_back(style);
  }
  for (int style : styles) {
    SCOPED_TRACE(style);
    const Mask m = MaskOf(StyleRegion(style, W, H, 100, 2), W, H);
    EXPECT_EQ(m.Count(), W * H) << Picture(m);
    const bool bars = style < 65 || (style >= 71 && style <= 75) || (style >= 86 && style <= 99);
    if (bars) {
      EXPECT_EQ(MaskOf(StyleRegion(style, W, H, 0, 2), W, H).Count(), 0) << "bars at P = 0";
    }
  }
}

// Shreds --------------------------------------------------------------------------------------

TEST(ShredRegion, FullReachHasStraightEdgesAndCoversEveryRow) {
  // H = 23 is not a multiple of 5: bands are 8 high, and the last one reaches the bottom edge.
  constexpr int W = 60, H = 23;
  for (int kind : {1, 2, 3}) {
    SCOPED_TRACE(kind);
    const Mask across = MaskOf(ShredRegion(W, 0, W, H, kind, 0), W, H);
    EXPECT_EQ(across.Count(), W * H) << Picture(across);
    const Mask down = MaskOf(ShredRegion(0, W, H, W, 0, kind), H, W);
    EXPECT_EQ(down.Count(), W * H) << Picture(down);
  }
}

TEST(ShredRegion, RaggedEdgeStaysWithinTheJitter) {
  constexpr int W = 140, H = 100, A = 70, j = W / 7;
  RandSeed(7);
  for (int round = 0; round < 20; ++round) {
    const Mask m = MaskOf(ShredRegion(A, 0, W, H, 1, 0), W, H);
    for (int y = 0; y < H; ++y) {
      int x = 0;
      while (x < W && !m.At(x, y)) ++x;
      ASSERT_GE(x, W - A - (j - 1)) << "row " << y;
      ASSERT_LE(x, W - A + (j - 1)) << "row " << y;
      for (; x < W; ++x) ASSERT_TRUE(m.At(x, y)) << "gap in row " << y;
    }
  }
}

// The jitters are drawn band by band, first the one added and then the one subtracted, e1
// before e2; the vertical pass follows the horizontal one. A run with the same seed gives the
// same region.
TEST(ShredRegion, DrawsJittersInOrder) {
  constexpr int W = 70, H = 20, A = 30, B = 8;
  RandSeed(42);
  const Mask got = MaskOf(ShredRegion(A, B, W, H, 3, 4), W, H);
  const int nextAfterBuilder = Random(1 << 30);
  RandSeed(42);
  auto jitter = [](int j) {
    const int plus = Random(j);
    return plus - Random(j);
  };
  Mask expected(W, H);
  for (int y = 0; y < H; y += 5) {
    const int e1 = jitter(W / 7);
    const int e2 = jitter(W / 7);
    expected.SetRect((W - A + e1) / 2, y, W / 2, y + 5);
    expected.SetRect(W / 2, y, (W + A + e2) / 2, y + 5);
  }
  for (int x = 0; x < W; x += 5) {
    const int e1 = jitter(H / 7);
    const int e2 = jitter(H / 7);
    expected.SetRect(x, H - (B + e1) / 2, x + 5, H);
    expected.SetRect(x, 0, x + 5, (B + e2) / 2);
  }
  EXPECT_TRUE(got == expected) << Picture(got) << "\n" << Picture(expected);
  EXPECT_EQ(Random(1 << 30), nextAfterBuilder) << "the builder drew more or fewer numbers";
}

// Speckle -------------------------------------------------------------------------------------

TEST(SpeckleRegion, FullReachIsSolidAndDrawsNothing) {
  constexpr int W = 90, H = 31;
  RandSeed(3);
  const Mask m = MaskOf(SpeckleRegion(W, H, W, H, 1, 0), W, H);
  EXPECT_EQ(m.Count(), W * H);
  const int next = Random(1 << 30);
  RandSeed(3);
  EXPECT_EQ(next, Random(1 << 30)) << "no speckle cell, no draw";
}

TEST(SpeckleRegion, SpecklesAreWholeCellsAheadOfTheFrontAndTheNearestAlwaysSet) {
  // W = 1024: zone 102, cells 5 wide, 20 cells, cells 1 and 2 always set.
  constexpr int W = 1024, H = 200, A = 500, s = 5, cells = 20;
  RandSeed(11);
  for (int kind : {1, 2}) {
    SCOPED_TRACE(kind);
    const Mask m = MaskOf(SpeckleRegion(A, 0, W, H, kind, 0), W, H);
    // Distance ahead of the front, measured in the direction of travel.
    auto ahead = [&](int x) { return kind == 1 ? (W - A) - 1 - x : x - A; };
    for (int y = 0; y < H; ++y) {
      for (int x = 0; x < W; ++x) {
        const int d = ahead(x);
        if (d < 0) {
          ASSERT_TRUE(m.At(x, y)) << "behind the front " << x << "," << y;
        } else if (d < 2 * s) {
          ASSERT_TRUE(m.At(x, y)) << "first cells " << x << "," << y;
        } else if (d >= cells * s) {
          ASSERT_FALSE(m.At(x, y)) << "beyond the zone " << x << "," << y;
        } else if (d % s != 0) {
          // Within a cell every column agrees with the cell's first column.
          const int first = kind == 1 ? x + d % s : x - d % s;
          ASSERT_EQ(m.At(x, y), m.At(first, y)) << x << "," << y;
        }
      }
    }
  }
}

TEST(SpeckleRegion, VerticalKindsAdvanceFromBottomAndTop) {
  constexpr int W = 50, H = 300, B = 100;
  const Mask fromBottom = MaskOf(SpeckleRegion(0, B, W, H, 0, 1), W, H);
  const Mask fromTop = MaskOf(SpeckleRegion(0, B, W, H, 0, 2), W, H);
  for (int x = 0; x < W; ++x) {
    EXPECT_TRUE(fromBottom.At(x, H - 1) && fromBottom.At(x, H - B));
    EXPECT_FALSE(fromBottom.At(x, 0));
    EXPECT_TRUE(fromTop.At(x, 0) && fromTop.At(x, B - 1));
    EXPECT_FALSE(fromTop.At(x, H - 1));
  }
}

// Random squares ------------------------------------------------------------------------------

TEST(SquaresRegion, GridOfOverlappingSquaresChosenByProgress) {
  constexpr int W = 130, H = 100;
  EXPECT_FALSE(SquaresRegion(W, H, 0)) << "no square can be chosen at 0";
  EXPECT_EQ(MaskOf(SquaresRegion(W, H, 100), W, H).Count(), W * H);

  // d = 100/50 + 45/10 = 6; squares 12 wide on a pitch of 6: every 6 x 6 cell is all or nothing.
  RandSeed(5);
  const Mask m = MaskOf(SquaresRegion(W, H, 45), W, H);
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) ASSERT_EQ(m.At(x, y), m.At(x - x % 6, y - y % 6)) << x << "," << y;

  // One draw for every grid point, whatever is chosen.
  RandSeed(5);
  for (int i = 0; i < ((W + 5) / 6) * ((H + 5) / 6); ++i) Random(100);
  const int expectedNext = Random(1 << 30);
  RandSeed(5);
  SquaresRegion(W, H, 45);
  EXPECT_EQ(Random(1 << 30), expectedNext);
}

// The random styles cover more of the screen as the progress grows, averaged over frames.
TEST(RandomBandedStyles, CoverageGrowsWithProgress) {
  constexpr int W = 320, H = 240;
  const int styles[] = {65, 67, 68, 76, 79, 100, 104, 108, 109, 123, 124, 125, 126, 127};
  RandSeed(99);
  for (int style : styles) {
    SCOPED_TRACE(style);
    long long previous = -1;
    for (int P : {10, 35, 60, 85}) {
      long long total = 0;
      for (int round = 0; round < 4; ++round)
        total += MaskOf(StyleRegion(style, W, H, P, 1), W, H).Count();
      EXPECT_GT(total, previous) << "P " << P;
      previous = total;
    }
  }
}

}  // namespace
}  // namespace morvale
