// The slide stage's properties: initial values, clamping, style names, repaint requests and
// change events.
#include <gtest/gtest.h>

#include "StageFixture.h"

namespace morvale {
namespace {

using Properties = testing::StageFixture;

// A fresh control starts with Step 4 and Delay 40; the engine tests' frame counts and 41 ms waits
// rely on these values.
TEST_F(Properties, InitialValues) {
  EXPECT_FALSE(stage.ShowCaption());
  EXPECT_FALSE(stage.ShowCaptionShadow());
  EXPECT_EQ(stage.CaptionX(), 0);
  EXPECT_EQ(stage.CaptionY(), 0);
  EXPECT_EQ(stage.CaptionPosition(), 0);
  EXPECT_FALSE(stage.ClearOldImage());
  EXPECT_EQ(stage.BgMode(), bmTiled);
  EXPECT_TRUE(stage.AutoSize());
  EXPECT_TRUE(stage.Center());
  EXPECT_FALSE(stage.Stretch());
  EXPECT_FALSE(stage.StretchFine());
  EXPECT_FALSE(stage.Threaded());
  EXPECT_EQ(stage.ThreadPriority(), tpNormal);
  EXPECT_FALSE(stage.Manual());
  EXPECT_EQ(stage.Style(), 0);
  EXPECT_EQ(stage.StyleName(), "Swap");
  EXPECT_EQ(stage.Step(), 4);
  EXPECT_EQ(stage.Delay(), 40);
  EXPECT_EQ(stage.Progress(), 0);
  EXPECT_FALSE(stage.Reverse());
  EXPECT_FALSE(stage.Busy());
  EXPECT_TRUE(stage.ScreenBitmap().Empty());
  EXPECT_FALSE(stage.Picture().HasGraphic());
}

// Step is clamped to 1..100 and Delay to 0..65535. Each pair holds the value given and the value
// read back.
TEST_F(Properties, StepAndDelayAreClamped) {
  const struct {
    int given, step;
  } steps[] = {{0, 1}, {-3, 1}, {1, 1}, {37, 37}, {100, 100}, {101, 100}, {250, 100}};
  for (const auto& c : steps) {
    stage.SetStep(c.given);
    EXPECT_EQ(stage.Step(), c.step) << c.given;
  }
  stage.SetDelay(0);
  EXPECT_EQ(stage.Delay(), 0);
  stage.SetDelay(70000);
  EXPECT_EQ(stage.Delay(), 65535);
}

// Lookup ignores case but must otherwise match exactly, so "Fad" and "Fade " fail. Where two
// styles share a name, the lower number is chosen.
TEST_F(Properties, StyleNameLookup) {
  const struct {
    const char* name;
    int style;
  } cases[] = {
      {"fade", 118},
      {"FADE", 118},
      {"Swap", 0},
      {"Expand from bottom", 18},  // 33 carries the same name
      {"expand in from top", 25},  // and 34 this one
      {"Random squares appear", 127},
      {"Unven shred from bottom", 76},
  };
  for (const auto& c : cases) {
    // Each lookup starts from 5, so a match shows up as a change of style.
    stage.SetStyle(5);
    stage.SetStyleName(c.name);
    EXPECT_EQ(stage.Style(), c.style) << c.name;
  }
  stage.SetStyle(7);
  // An unknown name leaves the style as it was.
  for (const char* unknown : {"", "Fad", "Fade ", "no such style"}) {
    stage.SetStyleName(unknown);
    EXPECT_EQ(stage.Style(), 7) << unknown;
  }
  stage.SetStyle(33);
  EXPECT_EQ(stage.StyleName(), "Expand from bottom");
  stage.SetStyle(200);
  EXPECT_EQ(stage.StyleName(), "");
}

// Setting and clearing the picture each raise "change"; the background raises nothing.
TEST_F(Properties, PictureChangesRaiseOnChangeButBackgroundDoesNot) {
  stage.SetPicture(Picture::FromBitmap(testing::SolidBitmap(4, 4, 1)));
  stage.ClearPicture();
  stage.SetBgPicture(Picture::FromBitmap(testing::SolidBitmap(4, 4, 1)));
  stage.ClearBgPicture();
  EXPECT_EQ(events, (std::vector<std::string>{"change", "change"}));
  EXPECT_FALSE(stage.Picture().HasGraphic());
}

TEST_F(Properties, LoadingAMissingPictureKeepsTheOldOne) {
  LoadPicture(3);
  // A failed load throws, keeps the old picture, and raises no "change".
  EXPECT_THROW(stage.LoadPicture("/nonexistent/picture.jpg"), std::runtime_error);
  EXPECT_TRUE(stage.Picture().HasGraphic());
  EXPECT_TRUE(events.empty());
}

TEST_F(Properties, RepaintRequests) {
  // Nothing shown yet: Center, Stretch and StretchFine only store.
  stage.SetCenter(false);
  stage.SetStretch(true);
  stage.SetStretchFine(true);
  EXPECT_TRUE(window.Invalidations().empty());

  LoadPicture(1);
  stage.SetStyle(0);
  stage.Execute();  // now the screen holds a frame
  const std::size_t before = window.Invalidations().size();
  stage.SetCenter(false);  // unchanged: nothing
  EXPECT_EQ(window.Invalidations().size(), before);
  stage.SetCenter(true);
  stage.SetStretch(false);
  stage.SetBgMode(bmStretched);  // no background picture: nothing
  // The two counted requests come from SetCenter(true) and SetStretch(false); SetBgMode without a
  // background picture adds none.
  EXPECT_EQ(window.Invalidations().size(), before + 2);
  stage.SetBgPicture(Picture::FromBitmap(testing::SolidBitmap(4, 4, 1)));
  stage.SetBgMode(bmNone);
  stage.SetBgPicture(Picture::FromBitmap(testing::SolidBitmap(4, 4, 2)));  // bmNone: nothing
  // The first background picture and the switch to bmNone each add one request; the second picture
  // under bmNone adds nothing.
  EXPECT_EQ(window.Invalidations().size(), before + 4);
  EXPECT_EQ(window.Invalidations().back(), (Rect{0, 0, kWidth, kHeight}));
}

TEST_F(Properties, ResizeRepaintsOnlyWhatWasShown) {
  window.Resize(50, 40);
  EXPECT_TRUE(window.Invalidations().empty());
  LoadPicture(1);
  stage.Execute();
  const std::size_t before = window.Invalidations().size();
  // A resize repaints only once a run has put something on the screen; before that it requests
  // nothing.
  window.Resize(60, 40);
  EXPECT_EQ(window.Invalidations().size(), before + 1);
}

TEST_F(Properties, ManualWhileIdleResetsProgressWithoutDrawing) {
  LoadPicture(1);
  stage.SetStyle(5);
  stage.Execute();
  ASSERT_EQ(stage.Progress(), 100);
  events.clear();
  const int presents = window.Presents();
  // While idle, Manual only resets progress: to 0, or to 100 when Reverse is set. It raises no
  // events and presents nothing.
  stage.SetManual(true);
  EXPECT_EQ(stage.Progress(), 0);
  stage.SetManual(false);
  stage.SetReverse(true);
  stage.SetManual(true);
  EXPECT_EQ(stage.Progress(), 100);
  EXPECT_TRUE(events.empty());
  EXPECT_EQ(window.Presents(), presents);
}

TEST_F(Properties, ProgressIsIgnoredWhileIdle) {
  // With no run, SetProgress is ignored and raises no events.
  stage.SetProgress(50);
  EXPECT_EQ(stage.Progress(), 0);
  EXPECT_TRUE(events.empty());
}

}  // namespace
}  // namespace morvale
