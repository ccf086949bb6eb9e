// The splash step and the scene loop on virtual time.
#include <algorithm>

#include <gtest/gtest.h>

#include <set>

#include "show/ShowFixture.h"
#include "platform/Arith.h"
#include "stage/RecordingTextRenderer.h"

namespace morvale::test {
namespace {

class SceneLoop : public ShowTest {
 protected:
  // Three solid pictures in table order, instant transitions, 3-second scenes.
  std::string ThreePictures(const std::string& extraPicture = "",
                            const std::string& extraSections = "") {
    // A key's first value counts, so the extra keys go first.
    std::string ini = "[Picture]\nShowImageRandomly=0\nImageCount=3\n[Pictures]\n" + extraPicture;
    for (int i = 0; i < 3; ++i) {
      const std::string n = std::to_string(i);
      ini += "File" + n + "=" + PictureFile(i) + "\nFile" + n + "TransitionMode=-2\nFile" + n +
             "SceneDuration=3\n";
    }
    return ini + extraSections;
  }
};

// Without a splash picture, the splash step at 100 ms arms the screen timer for SplashInterval 1 s
// plus one second, so the first instant transition ends at 100 + 2000 = 2100 ms.
TEST_F(SceneLoop, NoSplashPictureFirstSceneAfterTwoSeconds) {
  StartTestRun(ThreePictures());
  EXPECT_TRUE(form->SplashTimer().Enabled());
  loop.AdvanceBy(100);  // the splash step
  EXPECT_FALSE(form->SplashTimer().Enabled());
  EXPECT_EQ(form->Model().SplashInterval, 1);
  EXPECT_EQ(form->Model().CurrentPicture, -1);
  EXPECT_EQ(form->ScreenTimer().Interval(), 2000);
  // One millisecond short of the first scene, so the next advance of 1 ms shows that the scene
  // comes exactly at 2100 and not before.
  loop.AdvanceBy(1999);
  EXPECT_TRUE(transitions.empty());
  loop.AdvanceBy(1);
  ASSERT_EQ(transitions.size(), 1u);
  // With TransitionMode=-2 the picture appears at once, so the recorded transition ends at the
  // moment the timer fires, with style 0 and picture 0's colour in the centre.
  EXPECT_EQ(transitions[0], (Transition{2100, kPictureColours[0], 0}));
}

// 2100 + 4 * 3000 covers the first scene and four more, so five transitions are seen: 0, 1, 2, and
// then the table wraps to 0 and 1.
TEST_F(SceneLoop, TableOrderWrapsAndScenesCountFromTheEndOfTheTransition) {
  StartTestRun(ThreePictures());
  loop.AdvanceBy(2100 + 4 * 3000);
  EXPECT_EQ(CentresOfTransitions(),
            (std::vector<TColor>{kPictureColours[0], kPictureColours[1], kPictureColours[2],
                                 kPictureColours[0], kPictureColours[1]}));
  // Consecutive transition ends lie exactly 3000 ms apart, so each scene's duration is counted
  // from the end of its transition, not from when the timer was armed.
  for (std::size_t i = 1; i < transitions.size(); ++i)
    EXPECT_EQ(transitions[i].endMs - transitions[i - 1].endMs, 3000);
}

// The fade is run to its end inside the splash step; then the screen timer gets SplashInterval 2 s
// plus one second, so picture 0 comes 3000 ms after the fade ends.
TEST_F(SceneLoop, SplashFadeThenSplashIntervalPlusOneSecond) {
  const std::string splash = WriteSolidBmp(dir / "splash.bmp", 16, 12, RGB(250, 250, 250));
  StartTestRun(ThreePictures("", "[Splash]\nSplashScreenImage=" + splash +
                                     "\nSplashInterval=2\nSplashFadeOut=1\n"));
  EXPECT_EQ(loaded, 0);  // the loading screen stays up until the show begins
  loop.AdvanceBy(100);  // the splash step runs its whole fade before returning
  EXPECT_EQ(loaded, 1);
  ASSERT_EQ(transitions.size(), 1u);
  EXPECT_EQ(transitions[0].style, 118);
  EXPECT_EQ(transitions[0].centre, RGB(250, 250, 250));
  // fadeEnd is the virtual time at which the splash fade finished; the bounds below allow 49 to 52
  // frames of 40 ms counted from the splash step at 100 ms.
  const std::int64_t fadeEnd = transitions[0].endMs;
  // Step 2 at 40 ms a frame: some 50 frames, about two seconds.
  EXPECT_GE(fadeEnd - 100, 49 * 40);
  EXPECT_LE(fadeEnd - 100, 52 * 40);
  EXPECT_EQ(form->ScreenTimer().Interval(), 3000);  // the splash step's, not picture 0's
  // Advances to exactly three seconds past the fade, the moment picture 0's instant transition is
  // due.
  loop.AdvanceBy(fadeEnd + 3000 - loop.NowMs());
  ASSERT_EQ(transitions.size(), 2u);
  EXPECT_EQ(transitions[1].endMs, fadeEnd + 3000);
  EXPECT_EQ(transitions[1].centre, kPictureColours[0]);
}

// With SplashInterval=0 and no fade, the splash is swapped in at 100 ms and picture 0 follows 0 +
// 1 s later, at 1100 ms.
TEST_F(SceneLoop, SplashWithoutFadeAndIntervalZero) {
  const std::string splash = WriteSolidBmp(dir / "splash.bmp", 16, 12, RGB(250, 250, 250));
  StartTestRun(ThreePictures("", "[Splash]\nSplashScreenImage=" + splash +
                                     "\nSplashInterval=0\nSplashFadeOut=0\n"));
  loop.AdvanceBy(100);
  ASSERT_EQ(transitions.size(), 1u);
  EXPECT_EQ(transitions[0], (Transition{100, RGB(250, 250, 250), 0}));
  loop.AdvanceBy(1000);
  ASSERT_EQ(transitions.size(), 2u);
  EXPECT_EQ(transitions[1].endMs, 1100);
}

// The probed pixels sit one before the splash's top-left corner, on that corner, and one past its
// far corner: 28 + 8 = 36 and 20 + 8 = 28 fall back on the background.
TEST_F(SceneLoop, SplashSmallerThanTheScreenSitsInTheMiddleUnscaled) {
  const std::string splash = WriteSolidBmp(dir / "splash.bmp", 8, 8, RGB(250, 250, 250));
  // BackgroundColor=255 reads back as RGB(255, 0, 0) in the pixel checks; SplashFullScreen=0 keeps
  // the 8 x 8 splash at its own size.
  StartTestRun("[Background]\nBackgroundColor=255\n[Splash]\nSplashScreenImage=" + splash +
               "\nSplashFadeOut=0\nSplashFullScreen=0\n");
  loop.AdvanceBy(100);
  EXPECT_EQ(Centre(), RGB(250, 250, 250));
  EXPECT_EQ(PixelAt(window.Screen(), 27, 19), RGB(255, 0, 0));  // background colour
  EXPECT_EQ(PixelAt(window.Screen(), 28, 20), RGB(250, 250, 250));
  EXPECT_EQ(PixelAt(window.Screen(), 36, 28), RGB(255, 0, 0));
}

// A splash file that cannot be decoded leaves no transition and the default SplashInterval of 1,
// so the loop runs as if no splash had been given.
TEST_F(SceneLoop, UndecodableSplashCountsAsNone) {
  dir.Write("splash.jpg", "not a jpeg at all");
  StartTestRun(ThreePictures("", "[Splash]\nSplashScreenImage=" + (dir / "splash.jpg") + "\n"));
  loop.AdvanceBy(100);
  EXPECT_TRUE(transitions.empty());
  EXPECT_EQ(form->Model().SplashInterval, 1);
  EXPECT_TRUE(form->ScreenTimer().Enabled());
  // 100 + 2000 brings the first scene at 2100 ms, with picture 0 as the only one shown.
  loop.AdvanceBy(2000);
  EXPECT_EQ(CentresOfTransitions(), (std::vector<TColor>{kPictureColours[0]}));
}

// Of five table entries, three fail in different ways: a missing file, a jpg holding text, and a
// png holding only its signature with no image data after it.
TEST_F(SceneLoop, MissingOrUndecodablePictureIsSkippedWithTheIntervalKept) {
  dir.Write("broken.jpg", "garbage");
  dir.Write("picture.png", "\x89PNG\r\n\x1a\n");
  std::string ini = "[Picture]\nShowImageRandomly=0\nImageCount=5\n[Pictures]\n";
  ini += "File0=" + PictureFile(0) + "\nFile0SceneDuration=5\nFile0TransitionMode=-2\n";
  ini += "File1=" + (dir / "missing.bmp") + "\n";
  ini += "File2=" + (dir / "broken.jpg") + "\n";
  ini += "File3=" + (dir / "picture.png") + "\n";
  ini += "File4=" + PictureFile(1) + "\nFile4TransitionMode=-2\n";
  ::testing::internal::CaptureStderr();
  StartTestRun(ini);
  // Picture 0 comes at 2100 ms; its SceneDuration of 5 s sets the interval that the skipped
  // pictures go on using.
  loop.AdvanceBy(2100);
  ASSERT_EQ(transitions.size(), 1u);
  // Pictures 1, 2 and 3 each cost one interval of picture 0's five seconds.
  loop.AdvanceBy(4 * 5000);
  ASSERT_EQ(transitions.size(), 2u);
  // Three skips plus the step to picture 4 make four intervals of 5000 ms, so picture 4 appears at
  // 2100 + 20000 = 22100 ms.
  EXPECT_EQ(transitions[1], (Transition{2100 + 4 * 5000, kPictureColours[1], 0}));
  EXPECT_EQ(form->Model().CurrentPicture, 4);

  // Each skipped picture is reported on stderr once, with its file and the reason, however
  // often the loop comes by.
  loop.AdvanceBy(3 * (3000 + 4 * 5000));
  EXPECT_GT(transitions.size(), 5u);
  const std::string errors = ::testing::internal::GetCapturedStderr();
  // Each pair holds a file name and a reason expected on its stderr line; an empty reason always
  // matches, since find of an empty string returns 0.
  const std::pair<const char*, const char*> skipped[] = {
      {"missing.bmp", "no such file"}, {"broken.jpg", ""}, {"picture.png", ""}};
  for (const auto& [file, reason] : skipped) {
    const std::size_t at = errors.find(file);
    ASSERT_NE(at, std::string::npos) << file << " in: " << errors;
    EXPECT_EQ(errors.find(file, at + 1), std::string::npos) << file << " twice in: " << errors;
    // Cuts out the whole line that holds the file name; on the first line rfind gives npos, and
    // npos + 1 wraps to 0, the start of the text.
    const std::string line = errors.substr(errors.rfind('\n', at) + 1,
                                           errors.find('\n', at) - errors.rfind('\n', at) - 1);
    EXPECT_NE(line.find("skipped"), std::string::npos) << line;
    EXPECT_NE(line.find(reason), std::string::npos) << line;
  }
  // Exactly three lines in all: one per skipped picture and no other output.
  EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 3) << errors;
}

// A show whose every picture fails says so on the screen, as a start-up error does, and on
// stderr once; in random order too, where each picture is tried in its turn.
TEST_F(SceneLoop, EveryPictureFailingDrawsNothingToShow) {
  dir.Write("broken.jpg", "garbage");
  // Each order gets a fresh form, a 400-wide window and its own text recorder, so the drawn
  // message can be read back through the calls it records.
  for (bool randomly : {false, true}) {
    form.reset();
    window = FakeWindow(400, 120);
    testing::RecordingTextRenderer recorder;
    text = &recorder;
    ::testing::internal::CaptureStderr();
    StartTestRun(std::string("[ExitOption]\nExitOnKeyPress=0\n[Picture]\nImageCount=3\nShowImageRandomly=") +
                 (randomly ? "1" : "0") + "\n[Pictures]\nFile0=" + (dir / "broken.jpg") + "\nFile1=" +
                 (dir / "missing.bmp") + "\nFile2=" + (dir / "broken.jpg") + "\n");
    // In turn, 100 + 2000 + 3 * 3000 ms gives each of the three pictures its try; in random order
    // the time is ten times longer, because which picture comes up depends on the draw.
    loop.AdvanceBy(100 + 2000 + 3 * 3000 * (randomly ? 10 : 1));
    // A further minute checks that the message is not repeated and that no scene timer starts
    // again.
    loop.AdvanceBy(60000);
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_FALSE(form->ScreenTimer().Enabled());
    std::string drawn;
    // The drawn pieces are joined with spaces, so text wrapped over several lines can be compared
    // as one sentence.
    for (const auto& call : recorder.calls) drawn += call.text + " ";
    const std::size_t at = err.find("Nothing to show: none of the 3 pictures");
    ASSERT_NE(at, std::string::npos) << err;
    EXPECT_EQ(err.find("Nothing to show", at + 1), std::string::npos) << err;
    // The stderr line from "Nothing to show" to its end must be what the screen shows, followed by
    // the Esc hint.
    const std::string message = err.substr(at, err.find('\n', at) - at);
    EXPECT_EQ(drawn, message + " Press Esc to end the show. ");
    ASSERT_FALSE(recorder.calls.empty());
    // The text is drawn in white: the pixel at the first call's origin carries that colour.
    EXPECT_EQ(PixelAt(window.Screen(), recorder.calls[0].x, recorder.calls[0].y), RGB(255, 255, 255));
    window.PressKey('A');  // the exit options still hold
    EXPECT_FALSE(window.Closed());
    window.PressKey(kKeyEscape);
    EXPECT_TRUE(window.Closed());
    // The form goes before the loop-local recorder is destroyed, and text is cleared so that
    // nothing keeps pointing at the recorder after this iteration.
    form.reset();
    text = nullptr;
  }
}

// Without pictures no transition ever happens, but the screen timer stays on with the 2000 ms
// splash delay and keeps trying.
TEST_F(SceneLoop, EmptyTableKeepsTheBackground) {
  StartTestRun("[Background]\nBackgroundColor=65280\n");
  loop.AdvanceBy(30000);
  EXPECT_TRUE(transitions.empty());
  EXPECT_TRUE(form->ScreenTimer().Enabled());  // keeps trying with the splash delay
  EXPECT_EQ(form->ScreenTimer().Interval(), 2000);
}

// The extra key comes first and therefore wins, giving picture 1 a missing file; BackgroundColor
// 16711680 reads back as RGB(0, 0, 255).
TEST_F(SceneLoop, ClearOldImageWipesToTheBackgroundFirst) {
  StartTestRun(ThreePictures("File1=" + (dir / "missing.bmp") + "\n",
                             "[Picture]\nClearOldImage=1\n[Background]\nBackgroundColor=16711680\n"));
  loop.AdvanceBy(2100);
  EXPECT_EQ(Centre(), kPictureColours[0]);
  loop.AdvanceBy(3000);  // picture 1 is missing: the cleared screen stays
  EXPECT_EQ(Centre(), RGB(0, 0, 255));
  EXPECT_EQ(transitions.size(), 1u);  // the clearing pass does not arm the scene timer
  EXPECT_EQ(form->ScreenTimer().Interval(), 3000);
  loop.AdvanceBy(3000);
  EXPECT_EQ(Centre(), kPictureColours[2]);
}

// SceneDuration=0 on picture 0: after its transition at 2100 ms, no further picture appears within
// a minute.
TEST_F(SceneLoop, SceneDurationZeroHoldsThePictureForGood) {
  StartTestRun(ThreePictures("File0SceneDuration=0\n"));
  loop.AdvanceBy(2100 + 60000);
  EXPECT_EQ(CentresOfTransitions(), (std::vector<TColor>{kPictureColours[0]}));
  // Holds if there are no pending timers, or the screen timer is off, or its interval is zero; any
  // of these means no next scene is armed.
  EXPECT_FALSE(loop.PendingTimers() > 0 && form->ScreenTimer().Enabled() &&
               form->ScreenTimer().Interval() > 0);
}

TEST_F(SceneLoop, RandomOrderNeverShowsAPictureTwiceInARow) {
  std::string ini = ThreePictures();
  // 19 is the length of "ShowImageRandomly=0", so only the flag's digit changes.
  ini.replace(ini.find("ShowImageRandomly=0"), 19, "ShowImageRandomly=1");
  StartTestRun(ini);
  // Virtual time passes in no time at all: a time-of-day seed would repeat every draw.
  RandSeed(2024);
  // Reseed is replaced with a no-op so that the fixed seed set above is kept for all the draws.
  form->Reseed = [] {};
  // The first scene plus 40 more at 3000 ms each gives 41 transitions.
  loop.AdvanceBy(2100 + 40 * 3000);
  ASSERT_EQ(transitions.size(), 41u);
  std::set<TColor> seen;
  for (std::size_t i = 1; i < transitions.size(); ++i) {
    EXPECT_NE(transitions[i].centre, transitions[i - 1].centre);
    seen.insert(transitions[i].centre);
  }
  // All three pictures show up among the transitions that follow the first one, so the no-repeat
  // rule does not lock the loop onto two of them.
  EXPECT_EQ(seen.size(), 3u);
}

// With a single picture the no-repeat rule cannot hold, so the same picture comes back every
// second: 2100 + 3 * 1000 yields four scenes.
TEST_F(SceneLoop, OnePictureInRandomOrderComesBackEveryScene) {
  StartTestRun("[Picture]\nImageCount=1\n[Pictures]\nFile0=" + PictureFile(2) +
               "\nFile0TransitionMode=-2\nFile0SceneDuration=1\n");
  loop.AdvanceBy(2100 + 3 * 1000);
  EXPECT_EQ(CentresOfTransitions(), std::vector<TColor>(4, kPictureColours[2]));
}

// TransitionStep=10 with style 118: ten frames of 10 percent run from 2100 ms, and the bounds
// below allow 9 to 11 frames of 40 ms.
TEST_F(SceneLoop, TransitionTakesItsFramesAndTheViewerCanSwitchItOff) {
  const std::string ini = "[Picture]\nImageCount=1\n[Transition]\nTransitionStep=10\n[Pictures]\nFile0=" +
                          PictureFile(0) + "\nFile0TransitionMode=118\n";
  StartTestRun(ini);
  loop.AdvanceBy(2100);
  ASSERT_EQ(transitions.size(), 1u);
  EXPECT_EQ(transitions[0].style, 118);
  // Ten frames of 10 percent, 40 ms apart.
  EXPECT_GE(transitions[0].endMs - 2100, 9 * 40);
  EXPECT_LE(transitions[0].endMs - 2100, 11 * 40);
  // The stage keeps the step and the frame delay that the transition used.
  EXPECT_EQ(form->ScreenStage().Step(), 10);
  EXPECT_EQ(form->ScreenStage().Delay(), 40);
}

// File<n>Size values 1, 2 and 7 are set per picture; each scene lasts one second, so each of them
// is checked in turn.
TEST_F(SceneLoop, FittingFollowsSizeMode) {
  std::string ini = "[Picture]\nShowImageRandomly=0\nImageCount=3\n[Pictures]\n";
  const int sizes[] = {1, 2, 7};
  for (int i = 0; i < 3; ++i)
    ini += "File" + std::to_string(i) + "=" + PictureFile(i) + "\nFile" + std::to_string(i) +
           "Size=" + std::to_string(sizes[i]) + "\nFile" + std::to_string(i) +
           "TransitionMode=-2\nFile" + std::to_string(i) + "SceneDuration=1\n";
  StartTestRun(ini);
  loop.AdvanceBy(2100);
  EXPECT_FALSE(form->ScreenStage().Stretch());
  EXPECT_EQ(PixelAt(window.Screen(), 2, 2), RGB(0, 0, 0));  // own size, centred on black
  loop.AdvanceBy(1000);
  EXPECT_TRUE(form->ScreenStage().Stretch());
  EXPECT_FALSE(form->ScreenStage().StretchFine());
  // Once stretched, picture 1 covers the corner pixel that stayed black for picture 0.
  EXPECT_EQ(PixelAt(window.Screen(), 2, 2), kPictureColours[1]);
  loop.AdvanceBy(1000);
  EXPECT_TRUE(form->ScreenStage().Stretch());
  EXPECT_TRUE(form->ScreenStage().StretchFine());
}

// Picture 0 sets every caption key; picture 1 switches captions on with no text; picture 2 has
// text but no ShowCaption key.
TEST_F(SceneLoop, CaptionsFollowThePictureAndTheViewer) {
  std::string ini = "[Picture]\nShowImageRandomly=0\nImageCount=3\n[Pictures]\n";
  ini += "File0=" + PictureFile(0) +
         "\nFile0ShowCaption=1\nFile0Caption=Dunes\nFile0CaptionShadow=0\nFile0CaptionPosition=6"
         "\nFile0CaptionX=5\nFile0CaptionY=7\nFile0CaptionFontName=DejaVu Sans"
         "\nFile0CaptionFontSize=20\nFile0FontColor=255\nFile0FfsBold=1\nFile0FfsStrikeOut=1"
         "\nFile0TransitionMode=-2\nFile0SceneDuration=1\n";
  ini += "File1=" + PictureFile(1) + "\nFile1ShowCaption=1\nFile1TransitionMode=-2\n";  // empty
  // Without ShowCaption the caption text "Hidden" is not shown when picture 2 comes.
  ini += "File2=" + PictureFile(2) + "\nFile2Caption=Hidden\nFile2TransitionMode=-2\n";
  StartTestRun(ini);
  auto& stage = form->ScreenStage();
  loop.AdvanceBy(2100);
  EXPECT_TRUE(stage.ShowCaption());
  EXPECT_EQ(stage.ImageCaption(), "Dunes");
  EXPECT_FALSE(stage.ShowCaptionShadow());
  EXPECT_EQ(stage.CaptionPosition(), 6);
  EXPECT_EQ(stage.CaptionX(), 5);
  EXPECT_EQ(stage.CaptionY(), 7);
  Font expected;
  expected.name = "DejaVu Sans";
  expected.size = 20;
  // FontColor=255 maps to RGB(255, 0, 0), the same colour value that BackgroundColor=255 gives.
  expected.color = RGB(255, 0, 0);
  expected.bold = expected.strikeOut = true;
  EXPECT_EQ(stage.CaptionFont(), expected);
  loop.AdvanceBy(1000);
  EXPECT_FALSE(stage.ShowCaption());  // shown, but with an empty caption
  EXPECT_EQ(stage.ImageCaption(), "Dunes");  // the other caption values keep theirs
  loop.AdvanceBy(3000);
  EXPECT_FALSE(stage.ShowCaption());
}

// Picture 1's transition ends at 2100 + 3000 = 5100 + 500 = 5600, and its chime starts 500 ms
// earlier, at 5100.
TEST_F(SceneLoop, SoundLeadsThePictureByHalfASecond) {
  const std::string chime = dir.Write("chime.wav", "RIFF");
  StartTestRun(ThreePictures("File1Sound=" + chime + "\n"));
  // 2100 + 9000 = 11100 ms reaches past picture 2, which has no sound, so the test can check that
  // the chime is not stopped.
  loop.AdvanceBy(2100 + 3000 + 3000 + 3000);
  ASSERT_EQ(sound.PlayedFiles(), std::vector<std::string>{chime});
  EXPECT_EQ(sound.PlayTimes(), std::vector<std::int64_t>{5100});
  ASSERT_GE(transitions.size(), 3u);
  EXPECT_EQ(transitions[1].endMs, 5600);
  EXPECT_EQ(transitions[2].endMs, 8600);
  // A picture without a sound leaves the chime playing.
  EXPECT_TRUE(sound.IsPlaying());
}

// Music starts at 1100 ms, one second before the first scene at 2100 ms.
TEST_F(SceneLoop, MusicStartsOneSecondBeforeTheFirstScene) {
  const std::string tune = dir.Write("tune.wav", "RIFF");
  StartTestRun(ThreePictures("", "[Music]\nMusicCount=1\n[Musics]\nMusic1=" + tune + "\n"));
  loop.AdvanceBy(2100);
  EXPECT_EQ(music.PlayTimes(), std::vector<std::int64_t>{1100});
}

// Every style from 0 to 127 is switched off and picture 0 gives no TransitionMode; with no style
// left to choose, the picture swaps in at 2100 ms with style 0.
TEST_F(SceneLoop, RandomStyleWithNoStyleAllowedFallsBackToTheSwap) {
  std::string ini = "[Picture]\nImageCount=1\n[Pictures]\nFile0=" + PictureFile(0) + "\n[Transition]\n";
  for (int s = 0; s < 128; ++s) ini += std::to_string(s) + "=0\n";
  StartTestRun(ini);
  loop.AdvanceBy(2100);
  ASSERT_EQ(transitions.size(), 1u);
  EXPECT_EQ(transitions[0], (Transition{2100, kPictureColours[0], 0}));
}

}  // namespace
}  // namespace morvale::test
