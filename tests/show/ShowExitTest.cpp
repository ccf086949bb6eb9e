// Ending the show: keys, clicks, mouse movement and losing the focus, as the exit options say.
#include <gtest/gtest.h>

#include "show/ShowFixture.h"

namespace morvale::test {
namespace {

// The cursor starts at (300, 200), which the fixture sets, so movement distances below are
// measured from there.
class Exit : public ShowTest {
 protected:
  // One picture brought in slowly (step 1: a hundred frames), so there is a transition to cut.
  void StartWithOptions(int mouseMove, int mouseClick, int keyPress) {
    // With TransitionStep=1 and mode 118, the single picture comes in over many frames, which
    // leaves time to act in the middle of a transition.
    StartTestRun("[ExitOption]\nExitOnMouseMove=" + std::to_string(mouseMove) +
                 "\nExitOnMouseClick=" + std::to_string(mouseClick) +
                 "\nExitOnKeyPress=" + std::to_string(keyPress) +
                 "\n[Transition]\nTransitionStep=1\n[Picture]\nImageCount=1\n[Pictures]\nFile0=" +
                 PictureFile(0) + "\nFile0TransitionMode=118\n");
  }
};

// With ExitOnKeyPress=0, 'A' and the space key (32) are ignored, but Escape still ends the show.
// With it set to 1, any key ends it.
TEST_F(Exit, KeysFollowExitOnKeyPressButEscapeAlwaysEnds) {
  struct Case { int keyPress; int key; bool ends; };
  const Case cases[] = {
      {0, kKeyEscape, true}, {0, 'A', false}, {0, 32, false}, {1, 'A', true}, {1, kKeyEscape, true},
  };
  for (const auto& c : cases) {
    form.reset();
    window = FakeWindow(64, 48);
    window.SetCursorPos({300, 200});
    StartWithOptions(0, 0, c.keyPress);
    window.PressKey(c.key);
    EXPECT_EQ(window.Closed(), c.ends) << c.keyPress << " " << c.key;
    EXPECT_EQ(form->Closed(), c.ends);
  }
}

// With ExitOnMouseClick=0, a click halfway through the transition neither closes the window nor
// cuts the transition short; its recorded centre is picture 0's colour.
TEST_F(Exit, ClickFollowsExitOnMouseClickAlsoDuringATransition) {
  StartWithOptions(0, 0, 0);
  bool clicked = false;
  form->ScreenStage().OnProgress = [&](TCustomSlideStage& stage) {
    // The flag makes sure only one click is sent.
    if (stage.Progress() == 50 && !clicked) {
      clicked = true;
      window.Click();
    }
  };
  loop.AdvanceBy(2100 + 5000);
  EXPECT_TRUE(clicked);
  EXPECT_FALSE(window.Closed());
  ASSERT_EQ(transitions.size(), 1u);
  EXPECT_EQ(transitions[0].centre, kPictureColours[0]);  // the transition ran to its end
}

// With the click option on, a click at 30 % progress closes the show. The one transition recorded
// ends before 2100 + 40 * 40 ms, the stage is left idle, and 60 s more bring nothing.
TEST_F(Exit, ClickDuringATransitionStopsItAndCloses) {
  StartWithOptions(0, 1, 0);
  form->ScreenStage().OnProgress = [&](TCustomSlideStage& stage) {
    if (stage.Progress() == 30) window.Click();
  };
  loop.AdvanceBy(2100 + 5000);
  EXPECT_TRUE(window.Closed());
  ASSERT_EQ(transitions.size(), 1u);
  EXPECT_LT(transitions[0].endMs, 2100 + 40 * 40);  // cut short
  EXPECT_FALSE(form->ScreenStage().Busy());
  loop.AdvanceBy(60000);
  EXPECT_EQ(transitions.size(), 1u);  // nothing more happens once closed
}

// Each case is measured from (300, 200). Moves of 10 px on one axis keep the show, and 11 px, on
// either axis and in either direction, end it.
TEST_F(Exit, MouseMovementOfMoreThanTenPixelsBetweenEventsEnds) {
  struct Case { Point move; bool ends; };
  const Case cases[] = {
      {{310, 200}, false}, {{311, 200}, true}, {{300, 210}, false}, {{300, 211}, true},
      {{290, 190}, false}, {{289, 200}, true}, {{300, 189}, true},  {{150, 50}, true},
  };
  for (const auto& c : cases) {
    form.reset();
    window = FakeWindow(64, 48);
    window.SetCursorPos({300, 200});
    StartWithOptions(1, 0, 0);
    window.MoveMouse(c.move);
    EXPECT_EQ(window.Closed(), c.ends) << c.move.x << "," << c.move.y;
  }
}

TEST_F(Exit, SlowMovementOnlyMovesTheReferencePoint) {
  StartWithOptions(1, 0, 0);
  // Every step is exactly 10 px on each axis, so none ends the show. Each step becomes the new
  // reference, which walks to (600, -100), and an 11 px move from there ends it.
  for (int i = 1; i <= 30; ++i) window.MoveMouse({300 + 10 * i, 200 - 10 * i});
  EXPECT_FALSE(window.Closed());
  EXPECT_EQ(form->Model().StartCursorPos, (Point{600, -100}));
  window.MoveMouse({611, -100});
  EXPECT_TRUE(window.Closed());
}

// With movement exit off, even a large move neither closes the show nor updates the reference
// point.
TEST_F(Exit, MovementIsIgnoredWhenSwitchedOff) {
  StartWithOptions(0, 1, 1);
  window.MoveMouse({900, 900});
  EXPECT_FALSE(window.Closed());
  EXPECT_EQ(form->Model().StartCursorPos, (Point{300, 200}));
}

// Losing the focus closes the show even with every exit option at 0.
TEST_F(Exit, LosingTheFocusAlwaysEnds) {
  StartWithOptions(0, 0, 0);
  loop.AdvanceBy(2100);
  window.Deactivate();
  EXPECT_TRUE(window.Closed());
}

// The picture has a sound and transition mode -2. While the sound plays at 2300 ms, Escape closes
// the show, and in the second that follows no transition is recorded.
TEST_F(Exit, EndingDuringTheSoundLeadNeverBringsThePictureIn) {
  const std::string chime = dir.Write("chime.wav", "RIFF");
  StartTestRun("[Picture]\nImageCount=1\n[Pictures]\nFile0=" + PictureFile(0) +
               "\nFile0Sound=" + chime + "\nFile0TransitionMode=-2\n");
  loop.AdvanceBy(2100 + 200);
  EXPECT_TRUE(sound.IsPlaying());
  window.PressKey(kKeyEscape);  // served at once, within the half second
  EXPECT_TRUE(window.Closed());
  loop.AdvanceBy(1000);
  EXPECT_TRUE(transitions.empty());
}

}  // namespace
}  // namespace morvale::test
