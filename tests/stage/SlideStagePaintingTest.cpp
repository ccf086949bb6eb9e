// What the window shows of a run: the stage invalidates only what differs from the frame before
// (and a region style's frame hands over only the pixels it changed), and after every frame the
// window must hold exactly the stage's screen, for every style.
#include <gtest/gtest.h>

#include <vector>

#include "stage/SlideStage.h"
#include "support/BmpWriter.h"
#include "support/FakeWindow.h"
#include "support/PixelMasks.h"
#include "tests/support/VirtualEventLoop.h"

namespace morvale {
namespace {

constexpr int kWidth = 48, kHeight = 36;

using testing::PatternBitmap;

class EveryStylePainted : public ::testing::TestWithParam<int> {};

TEST_P(EveryStylePainted, TheWindowHoldsEachFrame) {
  const int style = GetParam();
  VirtualEventLoop loop;
  FakeWindow window(kWidth, kHeight);
  TSlideStage stage(window, loop);
  stage.SetColor(RGB(30, 60, 90));
  stage.SetStyle(TShowStyle(style));
  stage.SetStep(9);
  int frames = 0;
  stage.OnProgress = [&](TCustomSlideStage& s) {
    ++frames;
    ASSERT_TRUE(window.Screen() == s.ScreenBitmap()) << "progress " << s.Progress();
    // Now and then the buffer, which must hold what the window shows, is looked at.
    if (frames % 3 == 0) {
      ASSERT_TRUE(s.BufferBitmap() == window.Screen()) << "progress " << s.Progress();
    }
  };
  auto load = [&](std::uint32_t seed) {
    stage.SetPicture(Picture::FromBitmap(PatternBitmap(kWidth, kHeight, seed)));
  };
  // The window's first expose shows the colour.
  window.Invalidate(Rect{0, 0, kWidth, kHeight});
  window.Update();
  load(1);
  stage.Execute();
  load(2);
  stage.Execute();
  // By hand, forwards in jumps and once backwards, stopped half way; then a reverse run.
  load(3);
  stage.SetManual(true);
  stage.Execute();
  for (int progress : {10, 60, 30, 80}) stage.SetProgress(progress);
  stage.Stop();
  stage.SetManual(false);
  stage.SetReverse(true);
  load(4);
  stage.Execute();
  EXPECT_GE(frames, 4);
  // A region style's frames take over only the pixels they changed.
  if (StyleAt(style).family == StyleFamily::Region) {
    EXPECT_GT(window.ChangedPresents(), 4);
  }
}

INSTANTIATE_TEST_SUITE_P(Catalogue, EveryStylePainted, ::testing::Range(0, kStyleCount));

// A region that grows from the middle changes little of the window at first: the window is asked
// to paint that part, not the whole of it, on every frame but the run's first.
TEST(StagePainting, ARegionFrameInvalidatesWhatChangedNotTheWholeWindow) {
  VirtualEventLoop loop;
  FakeWindow window(kWidth, kHeight);
  TSlideStage stage(window, loop);
  stage.SetPicture(Picture::FromBitmap(PatternBitmap(kWidth, kHeight, 5)));
  stage.SetStyle(84);  // circular reveal from the centre
  ASSERT_EQ(StyleAt(stage.Style()).family, StyleFamily::Region) << stage.StyleName();
  stage.SetManual(true);
  stage.Execute();
  stage.SetProgress(5);  // the run's first frame paints the whole window
  const std::size_t before = window.Invalidations().size();
  stage.SetProgress(10);
  ASSERT_GT(window.Invalidations().size(), before);
  const Rect painted = window.Invalidations().back();
  EXPECT_FALSE(painted.IsEmpty());
  EXPECT_LT(painted.Width() * painted.Height(), kWidth * kHeight / 2)
      << painted.left << "," << painted.top << "," << painted.right << "," << painted.bottom;
}

// An area asked to be painted and then cut off by a smaller window is never painted; the part
// that is painted must still count as all there was, or region frames lose their path of
// handing over only the pixels they changed for the rest of the show.
TEST(StagePainting, AWindowMadeSmallerBeforeItsPaintKeepsTheChangedPixelsPath) {
  constexpr int kSmallWidth = kWidth - 10, kSmallHeight = kHeight - 8;
  VirtualEventLoop loop;
  FakeWindow window(kWidth, kHeight);
  TSlideStage stage(window, loop);
  stage.SetStyle(84);  // circular reveal from the centre
  stage.SetManual(true);
  stage.SetPicture(Picture::FromBitmap(PatternBitmap(kWidth, kHeight, 5)));
  stage.Execute();
  stage.SetProgress(30);
  stage.Stop();
  window.Update();
  // A new background asks for the whole window, which is made smaller before the paint comes.
  stage.SetBgPicture(Picture::FromBitmap(PatternBitmap(8, 8, 9)));
  window.Resize(kSmallWidth, kSmallHeight);
  window.Update();
  // The next pictures fit the window as it now is.
  for (std::uint32_t seed : {6u, 7u}) {
    stage.SetPicture(Picture::FromBitmap(PatternBitmap(kSmallWidth, kSmallHeight, seed)));
    stage.Execute();
    const int before = window.ChangedPresents();
    for (int progress : {10, 20, 30, 40}) {
      stage.SetProgress(progress);
      window.Update();
      ASSERT_TRUE(window.Screen() == stage.ScreenBitmap()) << "picture " << seed << ", progress " << progress;
    }
    // The run's first frame paints the whole window; the others hand over what they changed.
    EXPECT_EQ(window.ChangedPresents(), before + 3) << "picture " << seed;
    stage.Stop();
    window.Update();
  }
}

// Pivots about opposite corners in turn, the style changed between the frames of one run: a
// frame's turned picture lies where neither the frame before it nor the one after turned theirs,
// and the frame after must still take it off the window.
TEST(StagePainting, PivotsAboutOtherCornersInOneRunLeaveNothingOfTheFrameBefore) {
  VirtualEventLoop loop;
  FakeWindow window(kWidth, kHeight);
  TSlideStage stage(window, loop);
  window.Invalidate(Rect{0, 0, kWidth, kHeight});
  window.Update();
  stage.SetManual(true);
  stage.SetPicture(Picture::FromBitmap(PatternBitmap(kWidth, kHeight, 5)));
  stage.SetStyle(119);  // about the top left corner
  stage.Execute();
  struct Frame {
    int style, progress;
  };
  for (const Frame frame : {Frame{119, 20}, Frame{122, 40}, Frame{119, 50}, Frame{122, 60}, Frame{119, 70}}) {
    stage.SetStyle(TShowStyle(frame.style));
    stage.SetProgress(frame.progress);
    window.Update();
    ASSERT_TRUE(window.Screen() == stage.ScreenBitmap()) << "style " << frame.style << ", progress " << frame.progress;
  }
}

// A run by hand of `style` on a window that has had its first expose, for the frames a stage
// renders but does not fully paint.
class HandRun : public ::testing::Test {
 protected:
  void Start(int style) {
    window.Invalidate(Rect{0, 0, kWidth, kHeight});
    window.Update();
    stage.SetStyle(TShowStyle(style));
    stage.SetManual(true);
    stage.SetPicture(Picture::FromBitmap(PatternBitmap(kWidth, kHeight, 5)));
    stage.Execute();
  }

  VirtualEventLoop loop;
  FakeWindow window{kWidth, kHeight};
  TSlideStage stage{window, loop};
};

// A style number beyond the catalogue, chosen half way through a run, draws nothing: the window
// keeps the last frame, and the buffer still holds what the window shows after a later paint.
TEST_F(HandRun, AStyleBeyondTheCatalogueKeepsTheWindowAsItIs) {
  Start(5);
  stage.SetProgress(50);
  const Bitmap shown = window.Screen();
  stage.SetStyle(200);
  stage.SetProgress(60);
  window.Update();
  EXPECT_TRUE(window.Screen() == shown);
  // The system asks for a corner again.
  window.Invalidate(Rect{0, 0, 4, 4});
  window.Update();
  EXPECT_TRUE(stage.BufferBitmap() == window.Screen());
}

// A handler may draw anywhere on the screen; only what the frame invalidates is painted, so the
// window keeps the rest as it was, and the buffer still holds what the window shows.
TEST_F(HandRun, AHandlerDrawingOutsideTheFrameLeavesTheWindowAsItWas) {
  Start(1);  // expand from the right: the first frames change a strip on the right
  const Bitmap before = window.Screen();
  stage.OnAfterNewFrame = [](TCustomSlideStage&, Bitmap&, Bitmap& screen) {
    Fill(screen, Rect{0, 0, 2, 2}, RGB(1, 2, 3));
  };
  stage.SetProgress(10);
  window.Update();
  EXPECT_EQ(test::PixelAt(window.Screen(), 0, 0), test::PixelAt(before, 0, 0));
  EXPECT_TRUE(stage.BufferBitmap() == window.Screen());
}

// A handler may have the window paint what it asked for before, in the middle of a frame.
TEST_F(HandRun, APaintInTheMiddleOfAFrameShowsTheFrameAsItStands) {
  Start(1);
  stage.SetProgress(10);
  window.Invalidate(Rect{0, 0, 4, 4});  // the system asks for a corner
  stage.OnAfterNewFrame = [this](TCustomSlideStage&, Bitmap&, Bitmap&) { window.Update(); };
  stage.SetProgress(20);
  window.Update();
  EXPECT_TRUE(window.Screen() == stage.ScreenBitmap());
  EXPECT_TRUE(stage.BufferBitmap() == window.Screen());
}

}  // namespace
}  // namespace morvale
