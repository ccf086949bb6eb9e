// Frames drawn straight on a window's display pixels (the fade, the pivots) against the same scenes on a
// window that takes bitmaps only: every frame on the screen, and the screen bitmap whenever an
// owner looks, must be the same pixels, however the run is interrupted, painted, resized or
// followed by another.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "raster/Raster.h"
#include "stage/SlideStage.h"
#include "support/FakeWindow.h"
#include "support/PixelMasks.h"
#include "tests/support/VirtualEventLoop.h"

namespace morvale {
namespace {

// Both runs of a scene use these sizes, and kFade is the style that the scenes reset to after
// trying other styles, so each scene ends on the style it started with.
constexpr int kWidth = 40, kHeight = 30;
constexpr int kFade = 118;

using testing::PatternBitmap;

// The picture is the size of the window; the seed only has to differ between one run and the next,
// so that each run changes pixels.
void Load(TSlideStage& stage, std::uint32_t seed) {
  stage.SetPicture(Picture::FromBitmap(PatternBitmap(kWidth, kHeight, seed)));
}

// The window's own frames come first, then whatever the scene pushed in order, then the screen and
// buffer at the end, so both paths produce lists of the same length and order.
struct Played {
  std::vector<Bitmap> frames;  // every frame the window showed, then the owner's looks
  int displayShows = 0;
};

using Scene = std::function<void(TSlideStage& stage, FakeWindow& window, Played& played)>;

// Everything but displayPixels is set the same way, so any difference between the two lists can
// only come from the window offering its display pixels.
Played Play(const Scene& scene, bool displayPixels) {
  VirtualEventLoop loop;
  FakeWindow window(kWidth, kHeight);
  window.KeepFrames(true);
  window.OfferDisplayPixels(displayPixels);
  TSlideStage stage(window, loop);
  stage.SetColor(RGB(20, 200, 90));
  stage.SetStyle(kFade);
  stage.SetStep(7);
  Played played;
  scene(stage, window, played);
  // Inserting at the front puts the window's recorded frames ahead of the looks the scene pushed
  // while it ran.
  played.frames.insert(played.frames.begin(), window.Frames().begin(), window.Frames().end());
  // The final screen and buffer are compared as well, so what an owner reads after the run must
  // also match between the paths.
  played.frames.push_back(stage.ScreenBitmap());
  played.frames.push_back(stage.BufferBitmap());
  played.displayShows = window.DisplayShows();
  return played;
}

TEST(StageDisplayPixels, EveryFrameAndLookEqualsTheBitmapPath) {
  const struct {
    const char* name;
    bool drawsOnDisplay;  // whether the scene's fade frames go to the display pixels
    Scene scene;
  } cases[] = {
      {"two fades in a row", true,
       [](TSlideStage& stage, FakeWindow&, Played&) {
         Load(stage, 1);
         stage.Execute();
         Load(stage, 2);
         stage.Execute();
       }},
      {"a reverse fade", true,
       [](TSlideStage& stage, FakeWindow&, Played&) {
         Load(stage, 1);
         stage.Execute();
         Load(stage, 2);
         stage.SetReverse(true);
         stage.Execute();
       }},
      {"painted and looked at in the middle", true,
       [](TSlideStage& stage, FakeWindow& window, Played& played) {
         Load(stage, 3);
         // With Manual set, Execute starts the run and returns, and each SetProgress renders one
         // frame.
         stage.SetManual(true);
         stage.Execute();
         stage.SetProgress(37);
         played.frames.push_back(stage.ScreenBitmap());
         // Only part of the window is repainted here, then the whole of it after the next frame,
         // both in the middle of the fade.
         window.Invalidate(Rect{3, 4, 20, 25});
         window.Update();
         stage.SetProgress(60);
         window.Invalidate(Rect{0, 0, kWidth, kHeight});
         window.Update();
         stage.SetProgress(100);
         stage.Stop();
       }},
      {"another style from the middle of a fade", true,
       [](TSlideStage& stage, FakeWindow&, Played&) {
         Load(stage, 4);
         stage.SetManual(true);
         stage.Execute();
         stage.SetProgress(40);
         // The stopped fade is followed by an automatic run of another style, and then by a fade
         // again, so a fade's run follows a run of a different kind.
         stage.Stop();
         stage.SetManual(false);
         stage.SetStyle(86);
         Load(stage, 5);
         stage.Execute();
         stage.SetStyle(kFade);
         Load(stage, 6);
         stage.Execute();
       }},
      {"the window resized in the middle", true,
       [](TSlideStage& stage, FakeWindow& window, Played&) {
         Load(stage, 7);
         stage.SetManual(true);
         stage.Execute();
         stage.SetProgress(30);
         // The resize and its paint come between two frames of the same manual run; a new picture
         // then runs on the new size.
         window.Resize(kWidth + 9, kHeight - 4);
         window.PaintPending();
         stage.SetProgress(70);
         stage.Stop();
         stage.SetManual(false);
         Load(stage, 8);
         stage.Execute();
       }},
      {"pivots, the last stopped in the middle", true,
       [](TSlideStage& stage, FakeWindow&, Played&) {
         // Two pivot styles, each from its own picture; only the second run is stopped short, at
         // 45.
         stage.SetStyle(121);
         Load(stage, 10);
         stage.Execute();
         stage.SetStyle(120);
         Load(stage, 11);
         stage.SetManual(true);
         stage.Execute();
         stage.SetProgress(45);
         stage.Stop();
       }},
      {"the fade taking over a region style's run in the middle", true,
       [](TSlideStage& stage, FakeWindow&, Played& played) {
         Load(stage, 12);
         stage.Execute();
         stage.SetStyle(84);
         Load(stage, 13);
         stage.SetManual(true);
         stage.Execute();
         // Style 84 gets the first frames, then the fade takes over the same run at 70, and the
         // buffer is read at that point.
         for (int progress : {30, 50}) stage.SetProgress(progress);
         stage.SetStyle(kFade);
         stage.SetProgress(70);
         played.frames.push_back(stage.BufferBitmap());
         stage.Stop();
         stage.SetManual(false);
         stage.SetStyle(5);
         Load(stage, 14);
         stage.Execute();
       }},
      {"a handler draws on each frame", false,
       [](TSlideStage& stage, FakeWindow&, Played&) {
         // The handler writes into the screen after every frame, moving one pixel right per 10 of
         // progress; for this case the display pixels are expected to stay unused.
         stage.OnAfterNewFrame = [](TCustomSlideStage& sender, Bitmap&, Bitmap& screen) {
           Fill(screen, Rect{sender.Progress() / 10, 2, 30, 9}, RGB(1, 2, 3));
         };
         Load(stage, 9);
         stage.Execute();
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Played bitmaps = Play(c.scene, false);
    const Played display = Play(c.scene, true);
    // The sizes must match first, so that the index loop compares frame i with the frame at the
    // same place in the other run.
    ASSERT_EQ(display.frames.size(), bitmaps.frames.size());
    for (std::size_t i = 0; i < bitmaps.frames.size(); ++i)
      EXPECT_TRUE(display.frames[i] == bitmaps.frames[i]) << "frame " << i << " of " << bitmaps.frames.size();
    // A window that takes bitmaps only is never given display pixels.
    EXPECT_EQ(bitmaps.displayShows, 0);
    if (c.drawsOnDisplay)
      EXPECT_GT(display.displayShows, 0);
    else
      EXPECT_EQ(display.displayShows, 0);
  }
}

}  // namespace
}  // namespace morvale
