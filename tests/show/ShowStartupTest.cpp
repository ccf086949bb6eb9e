// Start-up of the show window: the package and test-run branches, the viewer's settings, the
// background, and the error path.
#include <gtest/gtest.h>

#include "package/WorkDirectory.h"
#include "platform/FileSystem.h"
#include "show/ShowFixture.h"
#include "stage/RecordingTextRenderer.h"

namespace morvale::test {
namespace {

class Startup : public ShowTest {
 protected:
  // Reads a whole file as text, for comparing with the bytes the show unpacked or read.
  std::string Bytes(const std::string& path) { return ReadFileText(path); }
  // The bytes of a file stored in the show's package.
  std::string Stored(const StoredFile& f) {
    // Reads the file's Offset and Size range from the package that the model holds, so it only
    // works after StartPackage.
    const std::vector<std::uint8_t> bytes = form->Model().Package->ReadStoredBytes(f.Offset, f.Size);
    return std::string(bytes.begin(), bytes.end());
  }
};

// The viewer's file would turn captions off, set step 9 and exit on a key; a test run must apply
// none of these.
TEST_F(Startup, TestRunTakesPathsAsWrittenAndIgnoresTheViewersFile) {
  dir.Write("screensaverusersettingtest.ini",
            "[Identify]\nId=\n[UserSetting]\nUserShowCaption=0\nTransitionStep=9\n"
            "[ExitOption]\nExitOnKeyPress=1\n");
  StartTestRun("[ExitOption]\nExitOnKeyPress=0\nExitOnMouseMove=0\n[Music]\nMusicCount=2\n"
               "[Musics]\nMusic1=/music/one.mp3\nMusic2=/music/two.ogg\n[Picture]\nImageCount=1\n"
               "[Pictures]\nFile0=/pictures/a.jpg\nFile0Sound=/sounds/a.wav\n"
               "[Splash]\nSplashScreenImage=/splash.gif\n");
  const ShowModel& m = form->Model();
  EXPECT_EQ(form->StartupError(), "");
  EXPECT_EQ(m.WorkDirectory, "");
  EXPECT_TRUE(m.UserShowCaption && m.UserShowBackground && m.UserPlayMusic && m.UserShowTransition);
  // 4 comes from neither file, since the viewer's 9 is not read and the test-run file gives no
  // TransitionStep.
  EXPECT_EQ(m.TransitionStep, 4);
  EXPECT_FALSE(m.ExitOnKeyPress);
  EXPECT_FALSE(m.ExitOnMouseMove);
  // Mouse-click exit stays on because the test-run file does not mention it.
  EXPECT_TRUE(m.ExitOnMouseClick);
  EXPECT_EQ(m.MusicFiles, (std::vector<std::string>{"/music/one.mp3", "/music/two.ogg"}));
  EXPECT_EQ(m.Pictures[0].PictureFile, "/pictures/a.jpg");
  EXPECT_EQ(m.Pictures[0].SoundFile, "/sounds/a.wav");
  EXPECT_EQ(m.SplashFile, "/splash.gif");
  EXPECT_FALSE(window.CursorVisible());
  EXPECT_EQ(m.StartCursorPos, (Point{300, 200}));
}

// All three cases end in a start-up error that names the file in question, with no splash timer
// started and Escape still closing the window.
TEST_F(Startup, NothingToShowIsAStartupErrorNotABlackScreen) {
  struct Case { bool packageRequired; bool testRunFile; const char* named; };
  const Case cases[] = {
      {false, false, "globalscreensaverini.ini"},  // the bare player without a test-run file
      {true, false, "bare-player"},                 // --package naming a file without a package
      {true, true, "bare-player"},                  // ... also when a test-run file is there
  };
  for (const Case& c : cases) {
    form.reset();
    window = FakeWindow(64, 48);
    sources.PackageRequired = c.packageRequired;
    if (c.testRunFile)
      dir.Write("globalscreensaverini.ini", "[Picture]\nImageCount=0\n");
    Start();
    EXPECT_NE(form->StartupError().find(c.named), std::string::npos) << form->StartupError();
    EXPECT_FALSE(form->SplashTimer().Enabled());
    window.PressKey(kKeyEscape);
    EXPECT_TRUE(window.Closed());
  }
}

// The music is unpacked; pictures, splash and background are read from the package where they
// lie, and a sound is put out only when its picture comes.
TEST_F(Startup, PackageMusicIsUnpackedAndEveryOtherFileComesFromItsOwnBytes) {
  StartPackage(TwoPicturePackage(""));
  const ShowModel& m = form->Model();
  ASSERT_EQ(form->StartupError(), "");
  EXPECT_EQ(m.WorkDirectory, sources.WorkDirectory);
  ASSERT_EQ(m.MusicFiles.size(), 1u);
  EXPECT_EQ(Bytes(m.MusicFiles[0]), "RIFF-tune");
  // Pictures stored in a package get no file path; they are read through their StoredPicture
  // offset and size instead.
  EXPECT_EQ(m.Pictures[0].PictureFile, "");
  EXPECT_EQ(Stored(m.Pictures[0].StoredPicture), Bytes(dir / "picture0.bmp"));
  EXPECT_EQ(Stored(m.Pictures[1].StoredPicture), Bytes(dir / "picture1.bmp"));
  EXPECT_EQ(m.Pictures[0].SoundFile, "");
  EXPECT_EQ(Stored(m.Pictures[1].StoredSound), "RIFF-chime");
  EXPECT_EQ(Stored(m.StoredSplash), Bytes(dir / "s.bmp"));
  EXPECT_EQ(m.SplashFile, "");
  // Picture 1's sound is not written out at start-up; that happens only when its picture comes.
  EXPECT_FALSE(FileExists(m.Pictures[1].SoundFile));
  EXPECT_TRUE(DirectoryEntries(m.WorkDirectory + "/pictures").empty());
  EXPECT_TRUE(DirectoryEntries(m.WorkDirectory + "/splash").empty());
  EXPECT_TRUE(DirectoryEntries(m.WorkDirectory + "/background").empty());
  EXPECT_EQ(m.BackgroundMod, 2);
  EXPECT_TRUE(form->ScreenStage().BgPicture().HasGraphic());
  EXPECT_EQ(form->ScreenStage().BgMode(), TBackgroundMode::bmStretched);
  // No viewer file is present here, so the step comes from the manifest.
  EXPECT_EQ(m.TransitionStep, 2);  // the manifest's default
}

TEST_F(Startup, ViewersSettingsApplyOnlyToTheirOwnPackage) {
  struct Case {
    std::string userFile;  // empty: no file
    bool showCaption;
    int step;
    bool exitOnKeyPress;
  };
  const std::string settings =
      "[UserSetting]\nUserShowCaption=0\nTransitionStep=7\n[ExitOption]\nExitOnKeyPress=0\n";
  const Case cases[] = {
      {"", true, 5, true},                                         // no file: the manifest
      {"[Identify]\nId=build-7\n" + settings, false, 7, false},    // same identity
      {"[Identify]\nId=Build-7\n" + settings, true, 5, true},      // letter case differs
      {"[Identify]\nId=build-6\n" + settings, true, 5, true},      // an older build's file
      {"[Identify]\nId=build-7\n", true, 2, true},                 // opened once, cancelled
  };
  for (const auto& c : cases) {
    form.reset();
    // The previous case's viewer file is deleted so that each case sees only its own file.
    DeleteTree(dir / "screensaverusersettingtest.ini");
    if (!c.userFile.empty()) dir.Write("screensaverusersettingtest.ini", c.userFile);
    StartPackage(TwoPicturePackage("[Transition]\nTransitionStep=5\n[ExitOption]\nExitOnKeyPress=1\n"));
    const ShowModel& m = form->Model();
    EXPECT_EQ(m.UserShowCaption, c.showCaption) << c.userFile;
    EXPECT_EQ(m.TransitionStep, c.step) << c.userFile;
    EXPECT_EQ(m.ExitOnKeyPress, c.exitOnKeyPress) << c.userFile;
  }
}

// The viewer switched the background picture off: no image path, no graphic and no stored
// background, but the splash still comes from the package.
TEST_F(Startup, ViewerWithoutBackgroundPictureGetsThePlainColour) {
  dir.Write("screensaverusersettingtest.ini",
            "[Identify]\nId=build-7\n[UserSetting]\nUserShowBackground=0\n");
  StartPackage(TwoPicturePackage("[Background]\nBackgroundColor=255\n[Splash]\nSplashFullScreen=0\n"));
  const ShowModel& m = form->Model();
  EXPECT_EQ(m.BackgroundImage, "");
  EXPECT_FALSE(form->ScreenStage().BgPicture().HasGraphic());
  EXPECT_EQ(m.StoredBackground.Size, 0);
  EXPECT_EQ(Stored(m.StoredSplash), Bytes(dir / "s.bmp"));
  loop.AdvanceBy(100);
  // The splash is not full screen, so at 100 ms the corner shows the background colour 255, which
  // reads back as red.
  EXPECT_EQ(PixelAt(window.Screen(), 0, 0), RGB(255, 0, 0));
}

// A background picture that is missing turns BackgroundMod 2 into 1, the plain colour, and raises
// no start-up error.
TEST_F(Startup, MissingBackgroundPictureTurnsToTheColour) {
  StartTestRun("[Background]\nBackgroundMod=2\nBackgroundImage=" + (dir / "gone.jpg") + "\n");
  EXPECT_EQ(form->Model().BackgroundMod, 1);
  EXPECT_FALSE(form->ScreenStage().BgPicture().HasGraphic());
  EXPECT_EQ(form->StartupError(), "");
}

TEST_F(Startup, TestRunBackgroundIsTiledOrStretched) {
  const std::string tile = WriteSolidBmp(dir / "tile.bmp", 4, 4, RGB(1, 2, 3));
  // BackgroundImageMode=1 yields a tiled background.
  StartTestRun("[Background]\nBackgroundMod=2\nBackgroundImageMode=1\nBackgroundImage=" + tile + "\n");
  EXPECT_TRUE(form->ScreenStage().BgPicture().HasGraphic());
  EXPECT_EQ(form->ScreenStage().BgMode(), TBackgroundMode::bmTiled);
}

// File0DiskSize 99999999 claims far more than the four stored bytes, so start-up fails with an
// error that names the key.
TEST_F(Startup, DamagedPackageShowsItsErrorAndWaitsForEscape) {
  PackageBuilder package;
  package.Store("tiny");
  package.Write(dir / "damaged", "[Picture]\nImageCount=1\n[Pictures]\nFile0Type=.bmp\n"
                                 "File0DiskSize=99999999\n");
  // A 400-wide window forces the message to wrap; each line must end within 400 minus a 24-pixel
  // margin.
  window = FakeWindow(400, 120);
  testing::RecordingTextRenderer recorder;
  text = &recorder;
  StartPackage(dir / "damaged");
  EXPECT_EQ(loaded, 1);  // the loading screen goes, so the message is seen
  EXPECT_NE(form->StartupError().find("File0DiskSize"), std::string::npos) << form->StartupError();
  // Drawn on the show window in lines that fit it, with the way out under them.
  std::string drawn;
  for (const auto& call : recorder.calls) {
    EXPECT_LE(call.x + recorder.TextWidth(call.font, call.text), 400 - 24) << call.text;
    // Each line is drawn in its font's colour, checked at the pixel at its origin.
    EXPECT_EQ(PixelAt(window.Screen(), call.x, call.y), call.font.color) << call.text;
    drawn += call.text + " ";
  }
  EXPECT_EQ(drawn, form->StartupError() + " Press Esc to end the show. ");
  EXPECT_GT(recorder.calls.size(), 2u);
  EXPECT_FALSE(form->SplashTimer().Enabled());
  EXPECT_TRUE(window.CursorVisible());
  loop.AdvanceBy(10000);
  EXPECT_TRUE(transitions.empty());
  window.PressKey('A');  // nothing was read, so no exit option is on
  EXPECT_FALSE(window.Closed());
  window.PressKey(kKeyEscape);
  EXPECT_TRUE(window.Closed());
}

// A background picture that cannot be decoded is left out, with the reason on stderr once:
// the show plays over the background colour, from a test-run file and from a package alike.
TEST_F(Startup, UndecodableBackgroundIsLeftOutAndTheShowPlaysOverTheColour) {
  dir.Write("bg.jpg", "not a jpeg");
  const std::string picture = Bytes(PictureFile(0));
  // The package stores 13 bytes of text, matching BackgroundImageDiskSize=13, in front of a valid
  // picture.
  PackageBuilder package;
  package.Store("not a picture");
  package.Store(picture);
  package.Write(dir / "saver", "[Background]\nBackgroundMod=2\nBackgroundColor=255\n"
                               "BackgroundImageDiskSize=13\nBackgroundImageType=C:\\\n"
                               "[Picture]\nImageCount=1\n[Pictures]\nFile0Type=.bmp\nFile0TransitionMode=-2\n"
                               "File0DiskSize=" + std::to_string(picture.size()) + "\n");
  for (bool fromPackage : {false, true}) {
    form.reset();
    window = FakeWindow(64, 48);
    transitions.clear();
    // loaded is compared with its value before this run, so each start must add exactly one.
    const int loadedBefore = loaded;
    ::testing::internal::CaptureStderr();
    if (fromPackage)
      StartPackage(dir / "saver");
    else
      StartTestRun("[Background]\nBackgroundMod=2\nBackgroundColor=255\nBackgroundImage=" + (dir / "bg.jpg") +
                   "\n[Picture]\nImageCount=1\n[Pictures]\nFile0=" + PictureFile(0) + "\nFile0TransitionMode=-2\n");
    // 100 + 2000 + 100 covers the splash step, the first scene at 2100 ms and a margin.
    loop.AdvanceBy(100 + 2000 + 100);
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(form->StartupError(), "");
    EXPECT_EQ(form->Model().BackgroundMod, 1);
    EXPECT_FALSE(form->ScreenStage().BgPicture().HasGraphic());
    EXPECT_EQ(loaded, loadedBefore + 1);  // the show began
    EXPECT_FALSE(window.CursorVisible());
    // The skip line names the package key for a package and the file for a test run.
    const std::string named = fromPackage ? "BackgroundImageDiskSize" : "bg.jpg";
    const std::size_t at = err.find("background picture skipped");
    ASSERT_NE(at, std::string::npos) << err;
    EXPECT_NE(err.find(named, at), std::string::npos) << err;
    EXPECT_EQ(err.find("background picture skipped", at + 1), std::string::npos) << err;
    EXPECT_EQ(form->ScreenStage().Color(), RGB(255, 0, 0));
    ASSERT_EQ(transitions.size(), 1u);  // the picture came, over the colour
    EXPECT_EQ(transitions[0].centre, kPictureColours[0]);
  }
}

TEST_F(Startup, TeardownShowsTheCursorStopsThePlayersAndRemovesTheWorkDirectory) {
  StartPackage(TwoPicturePackage(""));
  ASSERT_TRUE(DirectoryExists(sources.WorkDirectory));
  // A player holding its file open keeps Windows from deleting it: each lets its file go
  // while the work directory is still there.
  std::vector<std::string> released;
  // Records each player that is given an empty FileName while the work directory still exists,
  // meaning it let its file go before the directory was removed.
  for (FakeMediaPlayer* player : {&music, &sound})
    player->OnCall = [&, player](const FakeMediaPlayer::Call& call) {
      if (call.op == "FileName" && call.arg.empty() && DirectoryExists(sources.WorkDirectory))
        released.push_back(player == &music ? "music" : "sound");
    };
  // At 4600 ms the second picture's chime is playing, so the sound player has an open file to
  // release.
  loop.AdvanceBy(100 + 3000 + 1000 + 500);  // second picture's chime is playing
  EXPECT_FALSE(window.CursorVisible());
  window.PressKey(kKeyEscape);
  EXPECT_TRUE(window.Closed());
  form.reset();
  EXPECT_TRUE(window.CursorVisible());
  EXPECT_FALSE(DirectoryExists(sources.WorkDirectory));
  EXPECT_FALSE(music.IsPlaying());
  EXPECT_FALSE(sound.IsPlaying());
  ASSERT_FALSE(music.Calls().empty());
  // Each player's last call is an empty FileName at the moment of teardown; the sound player is
  // stopped just before that.
  EXPECT_EQ(music.Calls().back(), (FakeMediaPlayer::Call{"FileName", "", loop.NowMs()}));
  EXPECT_EQ(sound.Calls().back(), (FakeMediaPlayer::Call{"FileName", "", loop.NowMs()}));
  EXPECT_EQ(sound.Calls()[sound.Calls().size() - 2].op, "Stop");
  EXPECT_EQ(released, (std::vector<std::string>{"music", "sound"}));
}

// Two ways to end the show during unpacking: endRequested reports a signal, or an Escape key press
// is posted to the loop.
TEST_F(Startup, EndingWhileThePackageIsUnpackedStopsItAndTheTeardownRemovesWhatWasWritten) {
  enum class Way { Signal, Escape };
  for (Way way : {Way::Signal, Way::Escape}) {
    form.reset();
    window = FakeWindow(64, 48);
    const std::string package = TwoPicturePackage("");
    endRequested = [way] { return way == Way::Signal; };
    // Posted to the loop so that the key press comes while StartPackage is running, not before it.
    if (way == Way::Escape) loop.Post([this] { window.PressKey(kKeyEscape); });
    StartPackage(package);
    EXPECT_TRUE(window.Closed());
    EXPECT_EQ(form->StartupError(), "");
    EXPECT_FALSE(form->SplashTimer().Enabled());
    // Stopped before the first stored file.
    EXPECT_FALSE(FileExists(sources.WorkDirectory + "/musics/Music1.wav"));
    form.reset();
    // The teardown removes the work directory, although unpacking stopped before the first stored
    // file was written.
    EXPECT_FALSE(DirectoryExists(sources.WorkDirectory));
    // The loading screen never went, since the show never began.
    EXPECT_EQ(loaded, 0);
  }
}

// A test run reads files where they lie, so the teardown must leave the picture and the test-run
// file in place.
TEST_F(Startup, TeardownOfATestRunDeletesNothing) {
  const std::string picture = PictureFile(0);
  StartTestRun("[Picture]\nImageCount=1\n[Pictures]\nFile0=" + picture + "\n");
  form.reset();
  EXPECT_TRUE(FileExists(picture));
  EXPECT_TRUE(FileExists(sources.TestRunFile));
}

}  // namespace
}  // namespace morvale::test
