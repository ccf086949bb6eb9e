// The project file is a morvale-pack source: what the Studio reads of one, and what it writes
// back after edits, with the person's comments and unknown keys kept.
#include <gtest/gtest.h>

#include <string>

#include "platform/Utf8Path.h"
#include "studio/Project.h"
#include "studio/SourceDocument.h"

namespace morvale::studio {
namespace {

// Each case applies one edit and compares the whole text. The first case shows that lookup ignores
// case and that a replaced line keeps the key's original spelling.
TEST(SourceDocument, EditsKeepEveryOtherLine) {
  const struct {
    const char* what;
    const char* text;
    const char* section;
    const char* key;
    const char* value;  // nullptr: removed
    const char* expected;
  } cases[] = {
      {"a value replaced in place keeps the key's spelling", "; mine\n[Picture]\nshowimagerandomly=1\nX=2\n",
       "Picture", "ShowImageRandomly", "0", "; mine\n[Picture]\nshowimagerandomly=0\nX=2\n"},
      {"a new key goes after the section's last key, before the blank line",
       "[Music]\nMusicCount=0\n\n[Splash]\nSplashInterval=3\n", "Music", "PlayMusicLoop", "1",
       "[Music]\nMusicCount=0\nPlayMusicLoop=1\n\n[Splash]\nSplashInterval=3\n"},
      {"a new section goes at the end after a blank line", "[A]\nK=1\n", "Background", "BackgroundColor", "255",
       "[A]\nK=1\n\n[Background]\nBackgroundColor=255\n"},
      {"a value with blanks at its ends is quoted", "[S]\n", "S", "Caption", " hi ", "[S]\nCaption=\" hi \"\n"},
      {"removing a key takes its comment with it", "[Pictures]\n; picture file number 0\nFile0=a.jpg\n; x\nFile1=b.jpg\n",
       "Pictures", "File0", nullptr, "[Pictures]\n; x\nFile1=b.jpg\n"},
      {"CR LF line ends stay", "[A]\r\nK=1\r\n", "A", "K", "2", "[A]\r\nK=2\r\n"},
  };
  // A null value in the table means the key is removed instead of set.
  for (const auto& c : cases) {
    SourceDocument d(c.text);
    if (c.value) d.Set(c.section, c.key, c.value);
    else d.Remove(c.section, c.key);
    EXPECT_EQ(d.Text(), c.expected) << c.what;
  }
  SourceDocument d("[A]\nK=\"quoted\"\n");
  // The section and key are matched regardless of case, and the surrounding quotes are stripped
  // from the value.
  EXPECT_EQ(d.Get("a", "k"), "quoted");
  EXPECT_EQ(d.Get("A", "missing"), std::nullopt);
  // A value holding a line break is refused.
  EXPECT_THROW(d.Set("A", "K", "two\nlines"), std::invalid_argument);
}

#ifndef _WIN32  // the table's paths are POSIX ones
// ImageCount is 8, but only File0 and File5 carry paths, so two pictures are read in number order.
// File7Caption has no picture, and File9 is not read as one, so two notes are expected.
TEST(Project, ReadsPicturesInNumberOrderAndWritesThemDenselyRelativeToTheFolder) {
  const char* source =
      "; my show\n"
      "[Picture]\nImageCount=8\nShowImageRandomly=0\n"
      "[Pictures]\n"
      "File5=b.jpg\nFile5SceneDuration=9\nFile5Sound=sounds/bell.wav\n"
      "File0=/photos/a.jpg\nFile0TransitionMode=118\nFile0Type=.jpg\n"
      "File7Caption=nobody's\n"
      "File9=beyond.jpg\n"
      "MyOwnKey=kept\n"
      "[Studio]\nWhatever=1\n";
  LoadedProject p = ReadProject(source, "/home/ann/show");
  ASSERT_EQ(p.content.pictures.size(), 2u);
  EXPECT_EQ(p.content.pictures[0].path, "/photos/a.jpg");
  EXPECT_EQ(p.content.pictures[1].path, "/home/ann/show/b.jpg");
  // Keys are stored with "#" in place of the number, and file values are resolved against the
  // folder as well.
  EXPECT_EQ(p.content.pictures[1].keys.at("File#Sound"), "/home/ann/show/sounds/bell.wav");
  EXPECT_EQ(p.content.pictures[0].keys.count("File#Type"), 0u) << "morvale-pack works types out itself";
  ASSERT_EQ(p.notes.size(), 2u);
  EXPECT_NE(p.notes[0].find("File7Caption belongs to no picture"), std::string::npos) << p.notes[0];

  // After the swap, writing renumbers the pictures from 0 and sets ImageCount to 2. MyOwnKey comes
  // before the picture keys. /photos/a.jpg seen from /home/ann/show is three levels up.
  std::swap(p.content.pictures[0], p.content.pictures[1]);
  EXPECT_EQ(WriteProject(p.content, "/home/ann/show"),
            "; my show\n"
            "[Picture]\nImageCount=2\nShowImageRandomly=0\n"
            "[Pictures]\n"
            "MyOwnKey=kept\n"
            "File0=b.jpg\nFile0SceneDuration=9\nFile0Sound=sounds/bell.wav\n"
            "File1=../../../photos/a.jpg\nFile1TransitionMode=118\n"
            "[Studio]\nWhatever=1\n");
  // With an empty folder nothing is made relative.
  EXPECT_NE(WriteProject(p.content, "").find("File0=/home/ann/show/b.jpg\n"), std::string::npos)
      << "without a folder, paths are written absolute";
}
#endif

// bg.png in /home/ann/show seen from /home/ann/other becomes ../show/bg.png. The key under [X] is
// left as written.
TEST(Project, FileKeysFollowTheProjectToAnotherFolder) {
  SourceDocument d("[Background]\nBackgroundImage=bg.png\n[Musics]\nMusic1=music/a.ogg\nMusic2=/abs/b.ogg\n[X]\nFile=keep.txt\n");
  MoveFileKeys(d, "/home/ann/show", "/home/ann/other");
  EXPECT_EQ(d.Text(),
            "[Background]\nBackgroundImage=../show/bg.png\n[Musics]\nMusic1=../show/music/a.ogg\n"
            "Music2=../../../abs/b.ogg\n[X]\nFile=keep.txt\n");
}

// Names of any script keep their bytes through the relative path and back (on Windows too, where
// std::filesystem reads narrow strings in the C runtime's code page).
TEST(Project, PathsOfAnyScriptAreMadeRelativeAndResolvedAsWritten) {
  // The folder and file names use Cyrillic and CJK characters, which must survive byte for byte.
  const std::string folder = "/home/\u0410\u043D\u043D\u0430/\u5199\u771F";
  const std::string picture = folder + "/\u590F summer/\u6D77 1.jpg";
  EXPECT_EQ(RelativePath(picture, folder), "\u590F summer/\u6D77 1.jpg");
  EXPECT_EQ(RelativePath(picture, "/home/\u0410\u043D\u043D\u0430/other"), "../\u5199\u771F/\u590F summer/\u6D77 1.jpg");
  const std::string resolved = ResolvePath("\u590F summer/\u6D77 1.jpg", folder);
  // The two results are compared as filesystem paths rather than as strings.
  EXPECT_EQ(PathFromUtf8(resolved), PathFromUtf8(picture)) << resolved;
  EXPECT_NE(resolved.find("\u6D77 1.jpg"), std::string::npos) << resolved;
}

TEST(Project, TellsThePictureOfALine) {
  ProjectContent c;
  c.document = SourceDocument("[Picture]\nImageCount=0\n[Pictures]\n");
  c.pictures = {{"/p/a.jpg", {}}, {"/p/b.jpg", {{"File#Caption", "hi"}}}};
  const std::string text = WriteProject(c, "/p");
  // [Picture] ImageCount=2 [Pictures] File0=a.jpg File1=b.jpg File1Caption=hi
  EXPECT_EQ(PictureAtLine(text, 2), -1);
  EXPECT_EQ(PictureAtLine(text, 4), 0);
  EXPECT_EQ(PictureAtLine(text, 6), 1);
  EXPECT_EQ(PictureAtLine(text, 60), -1);
}

}  // namespace
}  // namespace morvale::studio
