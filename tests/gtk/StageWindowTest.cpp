// The slide stage on a real GTK window under the X server: what a transition leaves on the
// screen, read back from the server, is the new picture.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <chrono>
#include <cstdint>

#include "platform/Backend.h"
#include "backends/gtk/GtkBitmapWindow.h"
#include "backends/gtk/GlibEventLoop.h"
#include "raster/Raster.h"
#include "stage/SlideStage.h"
#include "support/PixelMasks.h"

// Last: Xlib's macros would clash with names above.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <gdk/gdkx.h>

namespace morvale {
namespace {

class StageWindow : public ::testing::Test {
 protected:
  static constexpr int kWidth = 160, kHeight = 120;

  void SetUp() override {
    if (!InitBackend()) GTEST_SKIP() << "no X display";
    loop = std::make_unique<GlibEventLoop>();
    window = std::make_unique<GtkBitmapWindow>(kWidth, kHeight, "stage test");
    ASSERT_TRUE(ServeUntil([&] {
      GdkWindow* w = gtk_widget_get_window(window->Area());
      return w && gdk_window_is_viewable(w) && window->ClientWidth() == kWidth;
    }));
    stage = std::make_unique<TSlideStage>(*window, *loop);
  }

  template <typename Cond>
  bool ServeUntil(Cond cond) {
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!cond()) {
      if (std::chrono::steady_clock::now() > giveUp) return false;
      loop->WaitForEventOrDeadline(loop->NowMs() + 10);
      loop->ProcessPendingEvents();
    }
    return true;
  }

  // The client area as the X server holds it, read from the server itself: a read through
  // cairo may answer from cairo's own copy of the window, which does not see frames that
  // reach the window through shared memory.
  Bitmap Screenshot() {
    GdkWindow* w = gtk_widget_get_window(window->Area());
    Bitmap shot(kWidth, kHeight);
    XImage* image = XGetImage(GDK_WINDOW_XDISPLAY(w), GDK_WINDOW_XID(w), 0, 0, kWidth, kHeight,
                              AllPlanes, ZPixmap);
    if (!image) return shot;
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) {
        const unsigned long pixel = XGetPixel(image, x, y);
        std::uint8_t* to = shot.Row(y) + 3 * x;
        to[0] = std::uint8_t(pixel);
        to[1] = std::uint8_t(pixel >> 8);
        to[2] = std::uint8_t(pixel >> 16);
      }
    XDestroyImage(image);
    return shot;
  }

  // At every frame: the screen as the server shows it, and the frame as the stage renders it.
  void KeepEachFrame(std::vector<Bitmap>& shots, std::vector<Bitmap>& frames) {
    stage->OnProgress = [this, &shots, &frames](TCustomSlideStage& s) {
      shots.push_back(Screenshot());
      frames.push_back(s.ScreenBitmap());
    };
  }

  std::unique_ptr<GlibEventLoop> loop;
  std::unique_ptr<GtkBitmapWindow> window;
  std::unique_ptr<TSlideStage> stage;
};

TEST_F(StageWindow, ColourBeforeAnyTransition) {
  stage->SetColor(RGB(20, 140, 60));
  window->Invalidate(Rect{0, 0, kWidth, kHeight});
  window->Update();
  EXPECT_TRUE(Screenshot() == testing::SolidBitmap(kWidth, kHeight, RGB(20, 140, 60)));
}

TEST_F(StageWindow, TransitionsLeaveTheNewPictureOnScreen) {
  const struct {
    int style;
    std::uint32_t seed;
  } runs[] = {{0, 1}, {118, 2}, {60, 3}, {5, 4}};
  for (const auto& run : runs) {
    const Bitmap picture = testing::PatternBitmap(kWidth, kHeight, run.seed);
    stage->SetPicture(Picture::FromBitmap(picture));
    stage->SetStyle(TShowStyle(run.style));
    stage->SetStep(20);
    stage->SetDelay(5);
    int completes = 0;
    stage->OnComplete = [&](TCustomSlideStage&) { ++completes; };
    stage->Execute();  // returns when the run has ended
    EXPECT_EQ(completes, 1) << run.style;
    EXPECT_TRUE(Screenshot() == picture) << "style " << run.style;
  }
}

TEST_F(StageWindow, EachFrameIsOnScreenWhenTheNextStarts) {
  const Bitmap picture = testing::SolidBitmap(kWidth, kHeight, RGB(250, 10, 10));
  stage->SetColor(0);
  stage->SetPicture(Picture::FromBitmap(picture));
  stage->SetStyle(5);  // reveal from left
  stage->SetStep(25);
  stage->SetDelay(0);
  std::vector<Bitmap> shots, frames;
  KeepEachFrame(shots, frames);
  stage->Execute();
  ASSERT_EQ(shots.size(), 4u);
  for (std::size_t i = 0; i < shots.size(); ++i) EXPECT_TRUE(shots[i] == frames[i]) << i;
  // Half way the left part is red, the right part still black.
  const std::uint8_t* row = shots[1].Row(kHeight / 2);
  EXPECT_EQ(row[2], 250);
  EXPECT_NE(row[3 * (kWidth - 1) + 2], 250);
}

// A region style's frames after the first convert only the pixels they changed into the
// window's shared pixels; the server still shows each frame whole.
TEST_F(StageWindow, RegionFramesSendingOnlyTheirChangesShowEachFrame) {
  stage->SetPicture(Picture::FromBitmap(testing::PatternBitmap(kWidth, kHeight, 31)));
  stage->Execute();  // the swap
  stage->SetPicture(Picture::FromBitmap(testing::PatternBitmap(kWidth, kHeight, 32)));
  stage->SetStyle(84);  // circular reveal from the centre
  stage->SetStep(10);
  stage->SetDelay(0);
  std::vector<Bitmap> shots, frames;
  KeepEachFrame(shots, frames);
  stage->Execute();
  ASSERT_EQ(shots.size(), 11u);
  for (std::size_t i = 0; i < shots.size(); ++i) EXPECT_TRUE(shots[i] == frames[i]) << i;
}

// The fade writes its frames straight into the window's shared pixels: what the server shows of
// each is exactly the frame the stage renders on request, from one picture to another.
TEST_F(StageWindow, FadeFramesOnTheWindowsOwnPixelsAreTheRenderedFrames) {
  const Bitmap first = testing::PatternBitmap(kWidth, kHeight, 21);
  const Bitmap second = testing::PatternBitmap(kWidth, kHeight, 22);
  stage->SetPicture(Picture::FromBitmap(first));
  stage->Execute();  // the swap
  stage->SetPicture(Picture::FromBitmap(second));
  stage->SetStyle(118);
  stage->SetStep(25);
  stage->SetDelay(0);
  std::vector<Bitmap> shots, frames;
  KeepEachFrame(shots, frames);
  stage->Execute();
  ASSERT_EQ(shots.size(), 5u);  // 0, 25, 50, 75, 100
  for (std::size_t i = 0; i < shots.size(); ++i) EXPECT_TRUE(shots[i] == frames[i]) << i;
  EXPECT_TRUE(shots.front() == first);
  EXPECT_FALSE(shots[2] == first || shots[2] == second);
  EXPECT_TRUE(shots.back() == second);
}

// The presenter under the stage: on this server it shares its pixels with the server, and a
// second frame given for part of the window changes that part only, although the first frame's
// put was still on its way when the second was converted.
TEST_F(StageWindow, PresenterSendsOnlyTheGivenAreaThroughSharedMemory) {
  GdkWindow* w = gtk_widget_get_window(window->Area());
  BitmapPresenter presenter;
  presenter.Resize(kWidth, kHeight);
  EXPECT_TRUE(presenter.SharesMemoryWithServer()) << "Xvfb offers MIT-SHM";
  const Bitmap first = testing::PatternBitmap(kWidth, kHeight, 11);
  const Bitmap second = testing::PatternBitmap(kWidth, kHeight, 12);
  const Rect whole{0, 0, kWidth, kHeight}, part{30, 20, 95, 70};
  presenter.CopyIn(first, whole);
  presenter.Show(w, whole);
  presenter.CopyIn(second, part);
  presenter.Show(w, part);
  Bitmap expected = first;
  CopyRect(expected, part, second, part);
  EXPECT_TRUE(Screenshot() == expected);
}

}  // namespace
}  // namespace morvale
