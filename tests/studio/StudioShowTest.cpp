// The show-wide settings on the fake view: music in order, the show's own files, exits and the
// styles drawn at random, the caption's X and Y; the source each saves, undo and redo, and the
// values refused with what to do.
#include <gtest/gtest.h>

#include <filesystem>

#include "authoring/NewShowDefaults.h"
#include "tests/studio/StudioFixture.h"

namespace morvale::studio::test {
namespace {

// Each test builds its project through Project() and reads what the studio did through the
// fixture's view (message, commands, problems) and SavedSection.
class StudioShow : public StudioFixture {
 protected:
  // The project's files: two photos saved in show.ini, music and pictures beside it and below.
  Studio& Project() {
    // The two photos become pictures 0 and 1. These are the indexes that Select uses below, and
    // the File0 and File1 keys in the saved Pictures section.
    WithPhotos({"a.jpg", "b.jpg"});
    std::filesystem::create_directories(dir / "music");
    std::filesystem::create_directories(dir / "art");
    // The files hold only text, yet every case expects them to be accepted as music. Acceptance
    // here rests on the name, as the refusal message "its name does not say music" also shows.
    for (const char* name : {"music/one.mp3", "music/two.ogg", "music/three.flac"}) dir.Write(name, "sound");
    for (const char* name : {"art/splash.jpg", "art/back.jpg", "art/banner.jpg", "art/small.jpg"}) Photo(name);
    // A text file among the pictures: it is accepted as the readme, and the picture check must
    // reject it as a splash.
    dir.Write("art/readme.txt", "Read me.");
    // The first test calls Project once per case and expects each saved section to show that
    // case's edits alone, on top of the new show's defaults.
    return *studio;
  }

  // Style 0 is left out because it is never drawn at random, so the list runs from 1 to 127: 127
  // styles.
  static std::vector<int> EveryStyle() {
    std::vector<int> all;
    for (int s = 1; s < 128; ++s) all.push_back(s);
    return all;
  }

  // The [Transition] section with the styles given allowed, step 2.
  static std::string Flags(const std::vector<int>& allowed) {
    // The step is fixed at 2, so every expected section assumes that the new show's step stays
    // unchanged.
    std::string text = "TransitionStep=2\n";
    // Every style from 0 to 127 gets a line in number order, allowed or not. For example,
    // Flags({9, 127}) gives "9=1", "127=1" and "=0" for the other 126, which makes 129 lines with
    // the step. Only membership counts, so the order of `allowed` does not matter.
    for (int s = 0; s < 128; ++s)
      text += std::to_string(s) + "=" + (std::find(allowed.begin(), allowed.end(), s) != allowed.end() ? "1" : "0") + "\n";
    return text;
  }
};

TEST_F(StudioShow, EachShowEditSavesTheSourceItDescribes) {
  // These are the gentle set minus style 5 and plus style 7, so each expected section differs from
  // the default by one flag.
  std::vector<int> gentleButFive = pack::PleasantStyles();
  std::erase(gentleButFive, 5);
  std::vector<int> gentleAndSeven = pack::PleasantStyles();
  // The position of 7 is of no account to Flags, which only tests membership; begin() + 4 needs
  // the gentle list to hold at least four styles.
  gentleAndSeven.insert(gentleAndSeven.begin() + 4, 7);
  // Edits get absolute paths in the project folder, while the saved values read "music/one.mp3",
  // so files are stored relative to show.ini.
  const auto path = [this](const std::string& name) { return dir / name; };
  const struct {
    const char* what;
    std::function<void(Studio&)> edit;
    const char* section;
    std::string saved;  // the section as saved
  } cases[] = {
      {"music added in order", [&](Studio& s) { s.AddMusic({path("music/one.mp3"), path("music/two.ogg")}); }, "Musics",
       "Music1=music/one.mp3\nMusic2=music/two.ogg\n"},
      {"the music's count", [&](Studio& s) { s.AddMusic({path("music/one.mp3"), path("music/two.ogg")}); }, "Music",
       "MusicCount=2\n"},
      {"the last music moved up",
       [&](Studio& s) {
         // Indexes count from 0 and true moves up: one, two, three becomes one, three, two.
         s.AddMusic({path("music/one.mp3"), path("music/two.ogg"), path("music/three.flac")});
         s.MoveMusic(2, true);
       },
       "Musics", "Music1=music/one.mp3\nMusic2=music/three.flac\nMusic3=music/two.ogg\n"},
      {"the first music moved down, the middle one removed",
       [&](Studio& s) {
         // Starting from one, two, three, moving index 0 down gives two, one, three; removing
         // index 1 then drops one, leaving two, three.
         s.AddMusic({path("music/one.mp3"), path("music/two.ogg"), path("music/three.flac")});
         s.MoveMusic(0, false);
         s.RemoveMusic(1);
       },
       "Musics", "Music1=music/two.ogg\nMusic2=music/three.flac\n"},
      {"moves past either end change nothing",
       [&](Studio& s) {
         // Moving the first entry up, moving the last down and removing index 2 of two entries are
         // each ignored, and the check on view.message requires that none of them leaves a
         // message.
         s.AddMusic({path("music/one.mp3"), path("music/two.ogg")});
         s.MoveMusic(0, true);
         s.MoveMusic(1, false);
         s.RemoveMusic(2);
       },
       "Musics", "Music1=music/one.mp3\nMusic2=music/two.ogg\n"},
      {"every music removed",
       [&](Studio& s) {
         // With the last music removed, the Music section keeps MusicCount=0 rather than dropping
         // the key.
         s.AddMusic({path("music/one.mp3")});
         s.RemoveMusic(0);
       },
       "Music", "MusicCount=0\n"},
      {"music once, a pause of 5 s, random order",
       [&](Studio& s) {
         // The keys come out in the order they are set, and no MusicCount appears because this
         // case adds no music.
         s.SetShowValue("Music", "PlayMusicLoop", "0");
         s.SetShowValue("Music", "PlayMusicInterval", "5");
         s.SetShowValue("Music", "PlayMusicOrder", "2");
       },
       "Music", "PlayMusicLoop=0\nPlayMusicInterval=5\nPlayMusicOrder=2\n"},
      {"a background picture turns the background mode on",
       [&](Studio& s) { s.SetShowFile(kBackgroundImage, path("art/back.jpg")); }, "Background",
       "BackgroundColor=0\nBackgroundImage=art/back.jpg\nBackgroundMod=2\n"},
      {"cleared, it turns it off",
       [&](Studio& s) {
         // Clearing removes the BackgroundImage key and sets BackgroundMod back to 1, while
         // BackgroundImageMode keeps its value and its place after them.
         s.SetShowFile(kBackgroundImage, path("art/back.jpg"));
         s.SetShowValue("Background", "BackgroundImageMode", "2");
         s.SetShowFile(kBackgroundImage, "");
       },
       "Background", "BackgroundColor=0\nBackgroundMod=1\nBackgroundImageMode=2\n"},
      {"a splash picture with its keys",
       [&](Studio& s) {
         // SplashScreenImage comes first in the section, before the three keys set after it.
         s.SetShowFile(kSplashImage, path("art/splash.jpg"));
         s.SetShowValue("Splash", "SplashInterval", "5");
         s.SetShowValue("Splash", "SplashFadeOut", "0");
         s.SetShowValue("Splash", "SplashFullScreen", "0");
       },
       "Splash", "SplashScreenImage=art/splash.jpg\nSplashInterval=5\nSplashFadeOut=0\nSplashFullScreen=0\n"},
      {"banner, its link and the readme",
       [&](Studio& s) {
         // The keys set here follow the new show's ScreensaverName, Author, Company and website.
         // BannerFile and TxtFile come last, even though the banner is set first.
         s.SetShowFile(kBannerFile, path("art/banner.jpg"));
         s.SetShowValue("CustomizeSettingDlg", "BannerLink", "https://example.org/");
         s.SetShowValue("CustomizeSettingDlg", "UsingBannerLink", "1");
         s.SetShowFile(kReadmeFile, path("art/readme.txt"));
       },
       "CustomizeSettingDlg",
       "ScreensaverName=show\nAuthor=\nCompany=\nwebsite=\nBannerLink=https://example.org/\nUsingBannerLink=1\n"
       "BannerFile=art/banner.jpg\nTxtFile=art/readme.txt\n"},
      {"the preview picture, then cleared",
       [&](Studio& s) {
         // Clearing removes PreviewImage entirely instead of saving it empty; the next case shows
         // the key while it is set.
         s.SetShowFile(kPreviewImage, path("art/small.jpg"));
         s.SetShowFile(kPreviewImage, "");
       },
       "CustomizePreviewDlg", "\n"},  // the section stays, empty
      {"the preview picture", [&](Studio& s) { s.SetShowFile(kPreviewImage, path("art/small.jpg")); }, "CustomizePreviewDlg",
       "PreviewImage=art/small.jpg\n"},
      {"the exits", [](Studio& s) {
         // ExitOnMouseClick is never touched, so it keeps its default 1 and its place between the
         // two keys set.
         s.SetShowValue("ExitOption", "ExitOnMouseMove", "0");
         s.SetShowValue("ExitOption", "ExitOnKeyPress", "0");
       },
       "ExitOption", "ExitOnMouseMove=0\nExitOnMouseClick=1\nExitOnKeyPress=0\n"},
      {"a new show's styles are the gentle ones", [](Studio&) {}, "Transition", Flags(pack::PleasantStyles())},
      {"one style left out", [](Studio& s) { s.SetStyleAllowed(5, false); }, "Transition", Flags(gentleButFive)},
      {"one style let in", [](Studio& s) { s.SetStyleAllowed(7, true); }, "Transition", Flags(gentleAndSeven)},
      {"none", [](Studio& s) { s.AllowStyles(Studio::StyleChoice::None); }, "Transition", Flags({})},
      {"all", [](Studio& s) { s.AllowStyles(Studio::StyleChoice::All); }, "Transition", Flags(EveryStyle())},
      {"all, then the gentle ones",
       [](Studio& s) {
         // Gentle replaces the whole set, so nothing of All remains.
         s.AllowStyles(Studio::StyleChoice::All);
         s.AllowStyles(Studio::StyleChoice::Gentle);
       },
       "Transition", Flags(pack::PleasantStyles())},
      {"two", [](Studio& s) { s.AllowOnlyStyles({9, 127}, "Allow two"); }, "Transition", Flags({9, 127})},
      {"two pictures' captions at X, Y",
       [](Studio& s) {
         // One SetPictureValue writes the key for every selected picture, with the # becoming each
         // picture's index: File0CaptionX and File1CaptionX. The other File keys are the new
         // pictures' defaults.
         s.Select({0, 1});
         s.SetPictureValue("File#CaptionPosition", "6");
         s.SetPictureValue("File#CaptionX", "40");
         s.SetPictureValue("File#CaptionY", "300");
       },
       "Pictures",
       "File0=a.jpg\nFile0Size=3\nFile0SceneDuration=6\nFile0TransitionMode=-1\nFile0CaptionPosition=6\nFile0CaptionX=40\n"
       "File0CaptionY=300\nFile1=b.jpg\nFile1Size=3\nFile1SceneDuration=6\nFile1TransitionMode=-1\nFile1CaptionPosition=6\n"
       "File1CaptionX=40\nFile1CaptionY=300\n"},
  };
  // An empty view.message means that each edit was accepted without a word.
  for (const auto& c : cases) {
    Project();
    c.edit(*studio);
    EXPECT_EQ(view.message, "") << c.what;
    EXPECT_EQ(SavedSection(c.section), c.saved) << c.what;
  }
}

TEST_F(StudioShow, TheProjectReadsItsShowFilesBackAsAbsolutePathsWhereverItMoves) {
  Studio& s = Project();
  s.AddMusic({dir / "music/two.ogg", dir / "music/one.mp3"});
  s.SetShowFile(kSplashImage, dir / "art/splash.jpg");
  std::filesystem::create_directories(dir / "elsewhere");
  // Saving to another folder rewrites each stored path relative to the new file, so music/two.ogg
  // becomes ../music/two.ogg. The music keeps the order it was added in, two before one.
  ASSERT_TRUE(s.SaveTo(dir / "elsewhere/moved.ini"));
  const std::string text = morvale::test::ReadFileText(dir / "elsewhere/moved.ini");
  EXPECT_NE(text.find("Music1=../music/two.ogg\nMusic2=../music/one.mp3\n"), std::string::npos) << text;
  EXPECT_NE(text.find("SplashScreenImage=../art/splash.jpg\n"), std::string::npos) << text;
  // Make gives a fresh studio, so the values checked below come only from reading moved.ini.
  Make();
  ASSERT_TRUE(studio->Open(dir / "elsewhere/moved.ini"));
  // lexically_normal and make_preferred turn the expected paths into the normalized form with
  // platform separators that the studio is expected to return, with no ../ left.
  const auto native = [](const std::string& p) { return std::filesystem::path(p).lexically_normal().make_preferred().string(); };
  EXPECT_EQ(studio->MusicFiles(), (std::vector<std::string>{native(dir / "music/two.ogg"), native(dir / "music/one.mp3")}));
  EXPECT_EQ(studio->ShowFile(kSplashImage), native(dir / "art/splash.jpg"));
}

TEST_F(StudioShow, MusicTheCountLeavesOutStaysLeftOutAfterAnEdit) {
  // MusicCount 2 covers Music1 and Music2, but only Music1 exists; Music3 and Music7 lie past the
  // count.
  morvale::test::WriteFileText(dir / "show.ini",
                               "[Music]\nMusicCount=2\n[Musics]\nMusic1=a.mp3\nMusic1Size=9\nMusic3=c.mp3\nMusic7=late.mp3\n");
  // d.mp3 must exist on disk, because AddMusic refuses files that are not there.
  for (const char* name : {"a.mp3", "c.mp3", "late.mp3", "d.mp3"}) dir.Write(name, "sound");
  Make();
  ASSERT_TRUE(studio->Open(dir / "show.ini"));
  EXPECT_EQ(studio->MusicFiles().size(), 1u) << "Music3 lies beyond MusicCount 2";
  studio->AddMusic({dir / "d.mp3"});
  // The one counted file plus d.mp3 make the new count 2. c.mp3 and late.mp3 are kept after them,
  // renumbered 3 and 4 with no gaps, and Music1Size is not written back.
  EXPECT_EQ(SavedSection("Musics"), "Music1=a.mp3\nMusic2=d.mp3\nMusic3=c.mp3\nMusic4=late.mp3\n");
  EXPECT_EQ(SavedSection("Music"), "MusicCount=2\n");
}

TEST_F(StudioShow, UndoAndRedoWalkEveryShowEdit) {
  Studio& s = Project();
  // texts[0] is the source before any edit, and each step appends the source after it, so texts
  // ends with 11 entries for 10 edits.
  std::vector<std::string> texts = {s.SourceText()};
  std::vector<std::string> names;
  const auto step = [&](const std::function<void()>& edit) {
    edit();
    texts.push_back(s.SourceText());
    // The undo name is read right after each edit, while that edit is still the latest command.
    names.push_back(view.commands.undoName);
  };
  step([&] { s.AddMusic({dir / "music/one.mp3", dir / "music/two.ogg"}); });
  step([&] { s.MoveMusic(1, true); });
  step([&] { s.RemoveMusic(0); });
  step([&] { s.SetShowFile(kSplashImage, dir / "art/splash.jpg"); });
  step([&] { s.SetShowFile(kBackgroundImage, dir / "art/back.jpg"); });
  step([&] { s.SetShowFile(kBackgroundImage, ""); });
  step([&] { s.SetShowValue("ExitOption", "ExitOnMouseClick", "0"); });
  step([&] { s.SetStyleAllowed(5, false); });
  step([&] { s.AllowStyles(Studio::StyleChoice::None); });
  step([&] {
    s.Select({1});
    s.SetPictureValue("File#CaptionX", "25");
  });
  EXPECT_EQ(names, (std::vector<std::string>{"Add 2 music files", "Move music up", "Remove music", "Set splash picture",
                                             "Set background picture", "Clear background picture", "Set ExitOnMouseClick",
                                             "Leave out style 5", "Allow no style", "Set caption's left edge in pixels, with CaptionPosition 6"}));
  // The last text is the current state, so the first undo must land on texts[9], the text before
  // it, and so on down to texts[0].
  for (int i = int(texts.size()) - 2; i >= 0; --i) {
    s.Undo();
    EXPECT_EQ(s.SourceText(), texts[std::size_t(i)]) << "undo to step " << i;
  }
  // The text the test began with counts as unchanged, so undoing all ten edits must clear the
  // flag.
  EXPECT_FALSE(s.Changed());
  for (std::size_t i = 1; i < texts.size(); ++i) {
    s.Redo();
    EXPECT_EQ(s.SourceText(), texts[i]) << "redo to step " << i;
  }
  // Redo ends in the last state: two files added and one removed leave one music file, and no
  // style is allowed.
  EXPECT_EQ(s.MusicFiles().size(), 1u);
  EXPECT_EQ(s.AllowedStyles(), std::vector<int>{});
}

TEST_F(StudioShow, RefusedValuesAreSaidWithWhatToDoAndRecordNothing) {
  Studio& s = Project();
  dir.Write("notes.txt", "shopping list");
  const struct {
    const char* what;
    std::function<void(Studio&)> edit;
    std::vector<std::string> said;  // parts of the message
  } cases[] = {
      {"a splash that is no picture", [&](Studio& s) { s.SetShowFile(kSplashImage, dir / "notes.txt"); },
       {"The splash picture was not changed", "notes.txt: not a picture", "Choose a picture the show can show"}},
      {"a background picture that is not there", [&](Studio& s) { s.SetShowFile(kBackgroundImage, dir / "gone.jpg"); },
       {"The background picture was not changed", "gone.jpg is not a file"}},
      {"a readme that is not there", [&](Studio& s) { s.SetShowFile(kReadmeFile, dir / "gone.txt"); },
       {"The readme was not changed", "Choose a file that is there"}},
      {"music that is not music", [&](Studio& s) { s.AddMusic({dir / "notes.txt"}); },
       {"left out ", "notes.txt: its name does not say music", "convert these to one of them"}},
      {"music that is not there", [&](Studio& s) { s.AddMusic({dir / "gone.mp3"}); }, {"gone.mp3: not a file"}},
      {"a splash of minus one second", [](Studio& s) { s.SetShowValue("Splash", "SplashInterval", "-1"); },
       {"\"-1\" is not 0 to 86400: seconds the splash picture stays."}},
      {"a third music order", [](Studio& s) { s.SetShowValue("Music", "PlayMusicOrder", "3"); }, {"\"3\" is not 1 to 2"}},
      {"an exit option of 2", [](Studio& s) { s.SetShowValue("ExitOption", "ExitOnKeyPress", "2"); }, {"\"2\" is not 0 or 1"}},
      {"style 0 at random", [](Studio& s) { s.SetStyleAllowed(0, true); },
       {"Style 0 is never drawn at random; choose it for a picture instead"}},
      {"a caption left of the screen",
       [](Studio& s) {
         // Picture 0 is selected so that the value is checked against the caption X range of 0 to
         // 32767.
         s.Select({0});
         s.SetPictureValue("File#CaptionX", "-5");
       },
       {"\"-5\" is not 0 to 32767"}},
  };
  // One snapshot serves every case, since no refused edit may change the source.
  const std::string before = s.SourceText();
  for (const auto& c : cases) {
    // The message is cleared each time, so a part cannot be found in an earlier case's message.
    view.message.clear();
    c.edit(s);
    for (const std::string& part : c.said) EXPECT_NE(view.message.find(part), std::string::npos) << c.what << ": " << view.message;
    EXPECT_EQ(s.SourceText(), before) << c.what;
    // The last recorded command is still the photos added in Project, so no refused edit leaves an
    // undo entry.
    EXPECT_EQ(view.commands.undoName, "Add 2 pictures") << c.what;
  }
  // A mixed list is not refused as a whole: the music file goes in, and the message names the one
  // left out.
  s.AddMusic({dir / "notes.txt", dir / "music/one.mp3"});
  EXPECT_EQ(s.MusicFiles().size(), 1u) << "the music among them is added";
  EXPECT_NE(view.message.find("notes.txt"), std::string::npos);
}

TEST_F(StudioShow, MissingShowFilesAndNoStyleAtRandomAreProblems) {
  Studio& s = Project();
  s.AddMusic({dir / "music/one.mp3"});
  s.SetShowFile(kSplashImage, dir / "art/splash.jpg");
  // With both files present, there is no problem.
  EXPECT_TRUE(view.problems.empty());
  std::filesystem::remove(dir / "music/one.mp3");
  std::filesystem::remove(dir / "art/splash.jpg");
  // The files are removed without the studio being told, and the problems are checked after this
  // style edit, which leaves no style to draw at random.
  s.AllowStyles(Studio::StyleChoice::None);
  ASSERT_EQ(view.problems.size(), 3u);
  // The errors come splash first, then music, even though the music was added first; both are
  // errors, while the style warning is not.
  EXPECT_NE(view.problems[0].text.find("splash.jpg is missing: put it back, or choose another or none on the Show tab"),
            std::string::npos) << view.problems[0].text;
  EXPECT_NE(view.problems[1].text.find("one.mp3 is missing: put it back, or remove it from the music"), std::string::npos);
  EXPECT_TRUE(view.problems[0].error && view.problems[1].error);
  EXPECT_EQ(view.problems[2],
            (Problem{"no style may be drawn at random, so the pictures set to Random come in without a transition: "
                     "allow some styles on the Show tab",
                     -1, false}));
  s.Select({0, 1});
  // Setting both pictures' transition to style 3 leaves no picture drawing at random, so the
  // warning goes and the two missing-file errors remain.
  s.SetPictureValue(kTransition, "3");
  EXPECT_EQ(view.problems.size(), 2u) << "no picture draws at random any more";
}

TEST_F(StudioShow, CaptionXYAppliesWhenEverySelectedCaptionStandsThere) {
  Studio& s = Project();
  s.Select({0});
  // Picture 0 starts at its default caption position, which is not 6.
  EXPECT_FALSE(s.CaptionAtXY());
  s.SetPictureValue("File#CaptionPosition", "6");
  EXPECT_TRUE(s.CaptionAtXY());
  s.Select({0, 1});
  // Picture 1 is still at the default position, so not every selected caption stands at X, Y.
  EXPECT_FALSE(s.CaptionAtXY()) << "the second stands at the top left";
  // Both pictures still hold the default X of 10, and that shared value is what a two-picture
  // selection shows.
  EXPECT_EQ(s.PictureValue("File#CaptionX"), "10") << "both at the default";
}

}  // namespace
}  // namespace morvale::studio::test
