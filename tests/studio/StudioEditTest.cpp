// Edits on the fake view and the source they save; undo and redo; asking before changes are lost.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/studio/StudioFixture.h"

namespace morvale::studio::test {
namespace {

using Sel = std::vector<std::size_t>;

class StudioEdit : public StudioFixture {};

// Each case starts from a fresh studio holding a.jpg, b.jpg and c.jpg and compares only the saved
// [Pictures] section.
TEST_F(StudioEdit, EachEditSavesTheSourceItDescribes) {
  // Builds the lines a freshly added picture saves under number n: Size 3, SceneDuration 6,
  // TransitionMode -1, followed by any extra lines.
  const auto picture = [](int n, const std::string& name, const std::string& extra = "") {
    const std::string i = std::to_string(n);
    return "File" + i + "=" + name + "\nFile" + i + "Size=3\nFile" + i + "SceneDuration=6\nFile" + i +
           "TransitionMode=-1\n" + extra;
  };
  const struct {
    const char* what;
    std::function<void(Studio&)> edit;
    std::string pictures;  // the [Pictures] section saved
  } cases[] = {
      {"nothing", [](Studio&) {}, picture(0, "a.jpg") + picture(1, "b.jpg") + picture(2, "c.jpg")},
      {"one picture's duration",
       [](Studio& s) {
         s.Select({1});
         // Only the selected picture's line changes; the other two stay as added.
         s.SetPictureValue(kSceneDuration, "12");
       },
       picture(0, "a.jpg") + "File1=b.jpg\nFile1Size=3\nFile1SceneDuration=12\nFile1TransitionMode=-1\n" + picture(2, "c.jpg")},
      {"two pictures' transition together",
       [](Studio& s) {
         s.Select({0, 2});
         // One value set with two pictures selected is written to each of them.
         s.SetPictureValue(kTransition, "118");
       },
       "File0=a.jpg\nFile0Size=3\nFile0SceneDuration=6\nFile0TransitionMode=118\n" + picture(1, "b.jpg") +
           "File2=c.jpg\nFile2Size=3\nFile2SceneDuration=6\nFile2TransitionMode=118\n"},
      {"a caption with its font and colour",
       [](Studio& s) {
         s.Select({0});
         // Keys the picture did not have yet are appended after its existing keys, in the order
         // they were set.
         s.SetPictureValue("File#ShowCaption", "1");
         s.SetPictureValue("File#Caption", "Harbour at dawn");
         s.SetPictureValue("File#CaptionFontName", "DejaVu Sans");
         s.SetPictureValue("File#FontColor", "255");
       },
       picture(0, "a.jpg", "File0ShowCaption=1\nFile0Caption=Harbour at dawn\nFile0CaptionFontName=DejaVu Sans\nFile0FontColor=255\n") +
           picture(1, "b.jpg") + picture(2, "c.jpg")},
      {"a key back to its default", [](Studio& s) {
         s.Select({2});
         // An empty value removes the key, so File2 loses its Size line.
         s.SetPictureValue(kFitting, "");
       },
       picture(0, "a.jpg") + picture(1, "b.jpg") + "File2=c.jpg\nFile2SceneDuration=6\nFile2TransitionMode=-1\n"},
      {"the last picture dragged to the front",
       [](Studio& s) {
         s.Select({2});
         // Moving renumbers the pictures, so c.jpg becomes File0.
         s.MoveSelected(0);
       },
       picture(0, "c.jpg") + picture(1, "a.jpg") + picture(2, "b.jpg")},
      {"the first two dragged to the end",
       [](Studio& s) {
         s.Select({0, 1});
         // With three pictures, target 3 is past the last one. Moving a and b there gives c, a, b,
         // the same order as the previous case.
         s.MoveSelected(3);
       },
       picture(0, "c.jpg") + picture(1, "a.jpg") + picture(2, "b.jpg")},
      {"removed", [](Studio& s) {
         s.Select({0, 2});
         // The one picture left, b.jpg, is renumbered File0.
         s.RemoveSelected();
       },
       picture(0, "b.jpg")},
      {"sorted by name", [](Studio& s) {
         s.Select({0});
         s.MoveSelected(3);
         // After a is moved to the end, sorting by name brings back a, b, c.
         s.Sort(pack::PhotoOrder::Name);
       },
       picture(0, "a.jpg") + picture(1, "b.jpg") + picture(2, "c.jpg")},
  };
  for (const auto& c : cases) {
    // WithPhotos makes a new Studio and a new show.ini each time, so no case sees another case's
    // edits.
    WithPhotos({"a.jpg", "b.jpg", "c.jpg"});
    c.edit(*studio);
    EXPECT_EQ(SavedPictures(), c.pictures) << c.what;
  }
}

// SceneDuration accepts 1 to 86400. A refused "0" keeps the value at 6. The undo name is still the
// addition's, which shows that no step was recorded.
TEST_F(StudioEdit, AValueOutOfRangeIsRefusedAndSaidWithWhatItMayBe) {
  Studio& s = WithPhotos({"a.jpg"});
  s.Select({0});
  s.SetPictureValue(kSceneDuration, "0");
  EXPECT_EQ(s.PictureValue(kSceneDuration), "6");
  EXPECT_NE(view.message.find("\"0\" is not 1 to 86400"), std::string::npos) << view.message;
  EXPECT_EQ(view.commands.undoName, "Add picture") << "nothing was recorded";
}

TEST_F(StudioEdit, SelectedPicturesShowTheValueTheyShareOrNone) {
  Studio& s = WithPhotos({"a.jpg", "b.jpg"});
  s.Select({0, 1});
  EXPECT_EQ(s.PictureValue(kSceneDuration), "6");
  // Verdana is reported for a key that was never written.
  EXPECT_EQ(s.PictureValue("File#CaptionFontName"), "Verdana") << "a key not written gives its default";
  s.Select({1});
  s.SetPictureValue(kSceneDuration, "8");
  s.Select({0, 1});
  // The two pictures now hold 6 and 8, so no shared value is shown; an empty selection shows none
  // either.
  EXPECT_EQ(s.PictureValue(kSceneDuration), std::nullopt);
  s.Select({});
  EXPECT_EQ(s.PictureValue(kSceneDuration), std::nullopt);
}

// `texts` holds the source after each step. Undo walks back from the next-to-last entry to the
// saved text, where Changed is false again and only the addition is left to undo. Redo walks
// forward to the last entry.
TEST_F(StudioEdit, UndoAndRedoWalkEveryEditBothWays) {
  Studio& s = WithPhotos({"a.jpg", "b.jpg"});
  const std::string saved = s.SourceText();
  EXPECT_FALSE(s.Changed());
  EXPECT_EQ(view.title, "show — MorvaleSaver Studio");

  std::vector<std::string> texts = {saved};
  s.Select({0});
  s.SetPictureValue(kTransition, "7");
  texts.push_back(s.SourceText());
  s.SetShowValue("Transition", "TransitionStep", "5");
  texts.push_back(s.SourceText());
  s.Select({1});
  s.RemoveSelected();
  texts.push_back(s.SourceText());
  EXPECT_TRUE(s.Changed());
  // The asterisk before the name marks unsaved changes.
  EXPECT_EQ(view.title, "*show — MorvaleSaver Studio");
  EXPECT_EQ(view.commands.undoName, "Remove picture");

  for (int i = int(texts.size()) - 2; i >= 0; --i) {
    s.Undo();
    EXPECT_EQ(s.SourceText(), texts[std::size_t(i)]) << "undo to step " << i;
  }
  EXPECT_FALSE(s.Changed()) << "undone back to what was saved";
  EXPECT_EQ(view.commands.undoName, "Add 2 pictures");
  for (std::size_t i = 1; i < texts.size(); ++i) {
    s.Redo();
    EXPECT_EQ(s.SourceText(), texts[i]) << "redo to step " << i;
  }
  EXPECT_EQ(view.commands.redoName, "");
  s.Undo();
  s.SetPictureValue(kSceneDuration, "4");
  // Undoing once and then editing drops the undone removal from the redo history.
  EXPECT_EQ(view.commands.redoName, "") << "a new edit drops what was undone";
}

// With Cancel, both New and Close return false and the picture stays. Save writes SceneDuration 9.
// Discard lets New go ahead without writing the 10. That makes four questions in all, each naming
// the project "show".
TEST_F(StudioEdit, AChangedProjectAsksBeforeItIsLeft) {
  Studio& s = WithPhotos({"a.jpg"});
  s.Select({0});
  s.SetPictureValue(kSceneDuration, "9");
  view.answer = SaveQuestion::Cancel;
  EXPECT_FALSE(s.New());
  EXPECT_FALSE(s.Close());
  EXPECT_EQ(s.Content().pictures.size(), 1u);
  view.answer = SaveQuestion::Save;
  EXPECT_TRUE(s.Close());
  EXPECT_NE(morvale::test::ReadFileText(dir / "show.ini").find("File0SceneDuration=9"), std::string::npos);
  s.SetPictureValue(kSceneDuration, "10");
  view.answer = SaveQuestion::Discard;
  EXPECT_TRUE(s.New());
  EXPECT_TRUE(s.Content().pictures.empty());
  EXPECT_EQ(view.asked, (std::vector<std::string>{"show", "show", "show", "show"}));
  EXPECT_NE(morvale::test::ReadFileText(dir / "show.ini").find("File0SceneDuration=9"), std::string::npos);
}

TEST_F(StudioEdit, OpenKeepsWhatTheStudioDoesNotKnowAndSaveAsMovesPathsAlong) {
  const std::string photo = Photo("a.jpg");
  morvale::test::WriteFileText(dir / "mine.ini",
                               "; hand-written\n[Picture]\nImageCount=1\n[Pictures]\nFile0=a.jpg\nFile0Frame=gold\n"
                               "[Splash]\nSplashScreenImage=a.jpg\n[Later]\nPlugin=1\n");
  Make();
  ASSERT_TRUE(studio->Open(dir / "mine.ini"));
  ASSERT_EQ(studio->Content().pictures.size(), 1u);
  // The opened picture path is absolute and uses native separators.
  EXPECT_EQ(studio->Content().pictures[0].path, std::filesystem::path(photo).make_preferred().string());
  view.chosenPath = dir / "sub/moved.ini";
  std::filesystem::create_directories(dir / "sub");
  ASSERT_TRUE(studio->SaveAs());
  // Save As keeps the comment, File0Frame and [Later]. It rewrites both a.jpg values to ../a.jpg.
  // The File0 line is written after File0Frame. A [CustomizeSettingDlg] section with the new name
  // is appended.
  EXPECT_EQ(morvale::test::ReadFileText(dir / "sub/moved.ini"),
            "; hand-written\n[Picture]\nImageCount=1\n[Pictures]\nFile0Frame=gold\nFile0=../a.jpg\n"
            "[Splash]\nSplashScreenImage=../a.jpg\n[Later]\nPlugin=1\n\n[CustomizeSettingDlg]\nScreensaverName=moved\n");
  EXPECT_EQ(view.title, "moved — MorvaleSaver Studio");
}

// Adding a folder runs off the window's thread, so Settle waits for it. Only one.jpg is added.
// notes.txt and empty.jpg are named with their reasons, and the new picture is selected.
TEST_F(StudioEdit, FilesTheShowCannotShowAreNamedWithTheirReasons) {
  Make();
  std::filesystem::create_directories(dir / "photos");
  morvale::test::WriteFileText(dir / "photos/notes.txt", "shopping list");
  morvale::test::WriteFileText(dir / "photos/empty.jpg", "");
  Photo("photos/one.jpg");
  studio->AddFolder(dir / "photos");
  Settle();
  ASSERT_EQ(studio->Content().pictures.size(), 1u);
  EXPECT_NE(view.message.find("notes.txt: not a picture"), std::string::npos) << view.message;
  EXPECT_NE(view.message.find("empty.jpg: empty"), std::string::npos) << view.message;
  EXPECT_EQ(view.selection, Sel{0});

  // A folder that does not exist gives a message naming it and adds nothing.
  studio->AddFolder(dir / "nowhere");
  Settle();
  EXPECT_NE(view.message.find("nowhere"), std::string::npos) << view.message;
  EXPECT_EQ(studio->Content().pictures.size(), 1u);
}

// Two adds started before settling report everything they left out in one message.
TEST_F(StudioEdit, AddsRunningTogetherNameEverythingTheyLeftOut) {
  Make();
  std::filesystem::create_directories(dir / "photos");
  morvale::test::WriteFileText(dir / "photos/notes.txt", "shopping list");
  Photo("photos/one.jpg");
  const std::string two = Photo("two.jpg");
  // A drop of a folder and files: the folder's look and the files' end one after the other.
  studio->AddFolder(dir / "photos");
  studio->AddFiles({two, dir / "gone.jpg", "https://example.org/harbour.jpg"});
  Settle();
  EXPECT_EQ(studio->Content().pictures.size(), 2u);
  EXPECT_NE(view.message.find("notes.txt: not a picture"), std::string::npos) << view.message;
  EXPECT_NE(view.message.find("gone.jpg"), std::string::npos) << view.message;
  EXPECT_NE(view.message.find("https://example.org/harbour.jpg: not a file on this computer; save it in a folder first"),
            std::string::npos)
      << view.message;
  // Adding two.jpg a second time still adds it: 2 pictures become 3 here, and 4 after three.png.
  studio->AddFiles({two});
  Settle();
  EXPECT_EQ(view.message, "") << "a later add starts afresh";
  // A JPEG named .png is added, said as such, without asking to convert what was not left out.
  const std::string misnamed = dir / "three.png";
  std::filesystem::copy_file(two, misnamed);
  studio->AddFiles({misnamed});
  Settle();
  EXPECT_EQ(studio->Content().pictures.size(), 4u);
  EXPECT_NE(view.message.find("three.png"), std::string::npos) << view.message;
  // The misnamed file is named in the message, but not among the files left out.
  EXPECT_EQ(view.message.find("not added"), std::string::npos) << view.message;
}

// The thumbnail maker throws for "unthumbable", so picture 1 never gets one. Only two thumbnails
// come back.
TEST_F(StudioEdit, ThumbnailsFillInOnceMadeAndStayAcrossEdits) {
  Studio& s = WithPhotos({"a.jpg", "unthumbable.jpg", "c.jpg"});
  SettleUntil([&] { return view.thumbnails.size() == 2; });
  EXPECT_EQ(view.thumbnails.count(1), 0u) << "a file without a thumbnail keeps the placeholder";
  s.Select({2});
  // Moving c.jpg to the front rebuilds the strip, which clears the thumbnails. Yet positions 0 (c)
  // and 1 (a) have them again without any settling, so the thumbnails already made are reused.
  s.MoveSelected(0);
  EXPECT_EQ(view.thumbnails.count(0), 1u) << "the strip is rebuilt with the thumbnails already made";
  EXPECT_EQ(view.thumbnails.count(1), 1u);
}

}  // namespace
}  // namespace morvale::studio::test
