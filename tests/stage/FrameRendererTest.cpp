// One transition frame drawn without a control: frame quantities, completion per family,
// the swap, and style numbers beyond the catalogue.
#include <gtest/gtest.h>

#include <vector>

#include "support/PixelMasks.h"
#include "platform/Arith.h"
#include "raster/Raster.h"
#include "stage/FrameRenderer.h"
#include "stage/StyleCatalogue.h"
#include "stage/styles/PixelStyles.h"

namespace morvale {
namespace {

using testing::PatternBitmap;
using testing::SolidBitmap;

struct QuantityCase {
  int W, H, P, step;
  int pw, ph, Q;
};

TEST(FrameQuantities, FollowTheLongerSide) {
  const QuantityCase cases[] = {
      {800, 600, 50, 4, 400, 300, 36},    // landscape: from W
      {600, 800, 50, 4, 300, 400, 36},    // portrait: from H
      {500, 500, 37, 2, 185, 185, 11},    // square counts as wide
      {1920, 1080, 33, 2, 634, 357, 43},  // rounding of MulDiv
      {640, 480, 0, 100, 0, 0, 711},
      {640, 480, 100, 1, 640, 480, 7},
  };
  for (const auto& c : cases) {
    Bitmap screen, target;
    FrameState frame{.screen = screen, .target = target, .old = target, .D = {}, .S = {},
                     .region = {}, .invalidate = {}, .base = {}, .written = {}};
    SetFrameQuantities(frame, c.W, c.H, c.P, c.step);
    SCOPED_TRACE(::testing::Message() << c.W << "x" << c.H << " P=" << c.P);
    EXPECT_EQ(frame.pw, c.pw);
    EXPECT_EQ(frame.ph, c.ph);
    EXPECT_EQ(frame.Q, c.Q);
    EXPECT_EQ(frame.a, c.pw / 2);
    EXPECT_EQ(frame.b, c.ph / 2);
    EXPECT_EQ(frame.hw, c.W / 2);
    EXPECT_EQ(frame.hh, c.H / 2);
    EXPECT_EQ(frame.D, (Rect{0, 0, c.W, c.H}));
    EXPECT_EQ(frame.S, frame.D);
  }
}

class EveryStyle : public ::testing::TestWithParam<int> {};

TEST_P(EveryStyle, FullProgressShowsTheNewImage) {
  const int style = GetParam();
  for (auto [w, h] : {std::pair{37, 23}, std::pair{20, 31}}) {
    const Bitmap old = PatternBitmap(w, h, 1), target = PatternBitmap(w, h, 2);
    Bitmap screen;
    const RenderedFrame frame = RenderTransitionFrame(style, 100, 4, old, target, screen);
    EXPECT_TRUE(frame.drawn);
    EXPECT_EQ(frame.progress, 100);
    EXPECT_TRUE(screen == target) << "style " << style << " at " << w << "x" << h;
  }
}

// Every frame starts again from the old image: a frame rendered after another one is the same
// as the frame rendered alone.
TEST_P(EveryStyle, FramesDoNotDependOnThePreviousFrame) {
  const int style = GetParam();
  const Bitmap old = PatternBitmap(33, 21, 3), target = PatternBitmap(33, 21, 4);
  Bitmap alone, after;
  RenderTransitionFrame(style, 100, 4, old, target, after);
  RandSeed(5);  // shreds, speckles and squares draw at random
  RenderTransitionFrame(style, 40, 4, old, target, after);
  RandSeed(5);
  RenderTransitionFrame(style, 40, 4, old, target, alone);
  EXPECT_TRUE(alone == after) << "style " << style;
}

// A run rendered into one screen that only restores what the last frame changed gives every
// frame exactly as rendered from the whole old image, forwards and backwards, at steps that
// grow and shrink the changed area, also after a handler drew outside of it. Where a frame names
// the pixels it changed, the frame before with those pixels taken over is the frame.
TEST_P(EveryStyle, RestoringOnlyTheChangedAreaGivesTheSameFrames) {
  const int style = GetParam();
  const Bitmap old = PatternBitmap(41, 27, 6), target = PatternBitmap(41, 27, 7);
  Bitmap kept = PatternBitmap(41, 27, 8);  // what the screen held before the run
  Damage differs{kept.Bounds()};
  const int progresses[] = {0, 3, 20, 45, 44, 70, 10, 99, 100, 60, 0, 55};
  int touchedFrames = 0, exactDamages = 0;
  for (std::size_t i = 0; i < std::size(progresses); ++i) {
    const int progress = progresses[i];
    FrameOptions options;
    options.screenDamage = &differs;
    if (i == 6) options.beforeNewFrame = [&] { Fill(kept, Rect{30, 20, 41, 27}, 0x00FF00); };
    RandSeed(9);
    const Bitmap before = kept;
    const RenderedFrame incremental = RenderTransitionFrame(style, progress, 4, old, target, kept, options);
    // Taking over what the frame says it changed turns the frame before into this one.
    Bitmap patched = before;
    if (const Region* exact = incremental.changed.Exact()) {
      patched.ClipTo(*exact);
      ++touchedFrames;
    }
    const Rect changed = incremental.changed.Bounds();
    CopyRect(patched, changed, kept, changed);
    patched.RemoveClip();
    ASSERT_TRUE(patched == kept) << "style " << style << " progress " << progress << " frame " << i;
    if (differs.IsExact()) ++exactDamages;
    if (i == 6) {
      // The handler's square stays for this frame only; the next frame must clear it.
      continue;
    }
    Bitmap alone;
    RandSeed(9);
    const RenderedFrame whole = RenderTransitionFrame(style, progress, 4, old, target, alone);
    ASSERT_TRUE(kept == alone) << "style " << style << " progress " << progress << " frame " << i;
    EXPECT_EQ(incremental.completed, whole.completed);
  }
  // A region style's frames after the first of a run name what they changed.
  if (StyleAt(style).family == StyleFamily::Region) {
    EXPECT_GE(touchedFrames, 2);
  }
  // A pivot's frames that show some of the new picture (not the last of a run, nor one after a
  // handler) name the pixels they took from it, so the next frame puts the old image back only
  // where they gave it up.
  if (StyleAt(style).rule == &PivotRule) {
    EXPECT_GE(exactDamages, 6);
  }
}

INSTANTIATE_TEST_SUITE_P(Catalogue, EveryStyle, ::testing::Range(0, kStyleCount));

TEST(FrameRenderer, StyleAboveTheCatalogueDrawsNothing) {
  const Bitmap old = PatternBitmap(16, 12, 1), target = PatternBitmap(16, 12, 2);
  Bitmap screen;
  std::vector<Rect> invalidated;
  bool before = false;
  FrameOptions options;
  options.invalidate = [&](const Rect& r) { invalidated.push_back(r); };
  options.beforeNewFrame = [&] { before = true; };
  for (int style : {128, 200, 255}) {
    const RenderedFrame frame = RenderTransitionFrame(style, 100, 4, old, target, screen, options);
    EXPECT_FALSE(frame.drawn);
    EXPECT_TRUE(screen == old) << style;
  }
  EXPECT_TRUE(invalidated.empty());
  EXPECT_FALSE(before);
}

TEST(FrameRenderer, InvalidatesTheCompletedArea) {
  const Bitmap old = PatternBitmap(40, 20, 1), target = PatternBitmap(40, 20, 2);
  Bitmap screen;
  std::vector<Rect> invalidated;
  const RenderedFrame frame = RenderTransitionFrame(
      5, 50, 4, old, target, screen, [&](const Rect& r) { invalidated.push_back(r); });
  ASSERT_FALSE(invalidated.empty());
  EXPECT_EQ(invalidated.back(), frame.completed);
}

TEST(FrameRenderer, ZeroProgressOfARegionStyleShowsTheOldImage) {
  const Bitmap old = PatternBitmap(30, 20, 1), target = PatternBitmap(30, 20, 2);
  for (int style : {60, 84, 110, 118}) {
    Bitmap screen;
    RenderTransitionFrame(style, 0, 4, old, target, screen);
    EXPECT_TRUE(screen == old) << style;
  }
}

TEST(FrameRenderer, EmptyClientDrawsNothing) {
  Bitmap old, target, screen;
  for (int style : {0, 1, 60, 118, 127}) {
    const RenderedFrame frame = RenderTransitionFrame(style, 50, 4, old, target, screen);
    EXPECT_TRUE(frame.drawn);
    EXPECT_TRUE(screen.Empty());
  }
}

TEST(Swap, WithoutHandlerShowsEverythingAndEndsTheRun) {
  const Bitmap old = PatternBitmap(20, 10, 1), target = PatternBitmap(20, 10, 2);
  for (int progress : {0, 1, 50, 99}) {
    Bitmap screen;
    const RenderedFrame frame = RenderTransitionFrame(0, progress, 4, old, target, screen);
    EXPECT_EQ(frame.progress, 100);
    EXPECT_TRUE(screen == target);
  }
}

TEST(Swap, ReverseRunEndsAtOnceOnTheOldImage) {
  const Bitmap old = PatternBitmap(20, 10, 1), target = PatternBitmap(20, 10, 2);
  FrameOptions options;
  options.reverse = true;
  Bitmap screen;
  RenderedFrame frame = RenderTransitionFrame(0, 100, 4, old, target, screen, options);
  EXPECT_EQ(frame.progress, 100);
  EXPECT_TRUE(screen == target);
  frame = RenderTransitionFrame(0, 96, 4, old, target, screen, options);
  EXPECT_EQ(frame.progress, 0);
  EXPECT_TRUE(screen == old);
}

TEST(Swap, HandlerDrawsTheFrameAndTheEndAddsTheWholeImage) {
  const Bitmap old = PatternBitmap(20, 10, 1), target = PatternBitmap(20, 10, 2);
  Bitmap screen;
  FrameOptions options;
  options.customDraw = [&] { Fill(screen, Rect{0, 0, 5, 5}, RGB(1, 2, 3)); };

  RenderedFrame frame = RenderTransitionFrame(0, 50, 4, old, target, screen, options);
  EXPECT_EQ(frame.progress, 50);
  Bitmap expected = old;
  Fill(expected, Rect{0, 0, 5, 5}, RGB(1, 2, 3));
  EXPECT_TRUE(screen == expected);

  frame = RenderTransitionFrame(0, 100, 4, old, target, screen, options);
  EXPECT_TRUE(screen == target);
}

TEST(FrameRenderer, ScreenTakesTheTargetSize) {
  const Bitmap old = SolidBitmap(12, 8, RGB(9, 9, 9)), target = SolidBitmap(12, 8, RGB(200, 0, 0));
  Bitmap screen(3, 3);
  RenderTransitionFrame(118, 50, 4, old, target, screen);
  EXPECT_EQ(screen.Width(), 12);
  EXPECT_EQ(screen.Height(), 8);
}

}  // namespace
}  // namespace morvale
