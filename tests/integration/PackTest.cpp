// morvale-pack and the player's command line, run as the user runs them.
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/BmpWriter.h"
#include "support/DecoderChecks.h"
#include "support/ImageFixtures.h"
#include "support/PngWebpFixtures.h"
#include "support/ScratchDirectory.h"

namespace {

namespace fs = std::filesystem;
namespace test = morvale::test;
using morvale::test::ReadFileText;
using morvale::test::WriteFileText;
using morvale::test::ScratchDirectory;

// Holds what a command run through the shell gave back; exitCode keeps -1 when popen fails or the
// command did not end through a normal exit.
struct Result {
  int exitCode = -1;
  std::string output;  // stdout and stderr
};

Result RunCommand(const std::string& command) {
  Result r;
  // Appending 2>&1 sends stderr into the same pipe, so checks on output see error and warning text
  // as well as ordinary output.
  FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
  if (!pipe) return r;
  char buffer[4096];
  while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) r.output.append(buffer, n);
  int status = ::pclose(pipe);
  // pclose gives a wait status, not an exit code; WIFEXITED is false when the shell was ended by a
  // signal, and that case is reported as -1.
  r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

const std::string kBin = MORVALE_BIN_DIR;
const std::string kPack = kBin + "/morvale-pack";

// Single quotes keep paths with spaces, such as out / "Pack Test.scr" or "Holiday 2023", together
// as one shell word.
std::string Quote(const std::string& s) { return "'" + s + "'"; }

// Each test gets two fresh scratch directories: src holds the media and the source ini, and out
// receives what morvale-pack writes.
class PackTest : public ::testing::Test {
 protected:
  // Each test starts with these eleven media files and a show.ini that names them all, so every
  // stored-file role appears in one source.
  void SetUp() override {
    // Distinct bytes for every file, some larger than one copy buffer.
    for (const char* name : {"a.jpg", "b.GIF", "c.jpg", "s0.wav", "m1.mp3", "m2.ogg", "back.jpg",
                             "splash.gif", "preview.jpg", "banner.gif", "readme.txt"}) {
      std::string bytes;
      // Sizes keep files apart even where first letters match: "b.GIF", "back.jpg" and
      // "banner.gif" get 1005, 1008 and 1010 bytes. m1.mp3 gets 3 << 20 = 3145728 bytes, the
      // Music1Size value the manifest check expects.
      const std::size_t size = std::string(name) == "m1.mp3" ? 3 << 20 : 1000 + std::string(name).size();
      // Each byte depends on its position and the name's first letter, so a copy with a shifted
      // offset or from the wrong file will not compare equal.
      for (std::size_t i = 0; i < size; ++i) bytes += static_cast<char>((i * 131 + name[0]) & 0xFF);
      src.Write(std::string("media/") + name, bytes);
    }
    // The scenes' pictures must decode, or build refuses them.
    test::WriteFile(src / "media/a.jpg", test::EncodeJpeg(test::Blocks(40, 30)));
    // The filler bytes are overwritten with real pictures here, since build decodes every scene
    // picture; the other roles keep their filler bytes.
    test::WriteFile(src / "media/c.jpg", test::EncodeJpeg(test::Blocks(30, 40), true));
    test::WriteFile(src / "media/b.GIF", test::EncodeGif(3, 2, {{0, 0, 0}, {255, 0, 0}}, {{0, 0, 3, 2, false, -1, {}, [](int x, int) { return std::uint8_t(x & 1); }}}));
    // The source mixes paths relative to the ini with one absolute path (Music2), keeps a quoted
    // Company value with inner spaces, and has a bare numeric key "5=0" under [Transition]; the
    // manifest checks below expect all three to come through.
    source = src.Write("show.ini",
                       "[Identify]\nId=pack-test-1\n"
                       "[CustomizeSettingDlg]\nScreensaverName=Pack Test\nBannerFile=media/banner.gif\n"
                       "TxtFile=media/readme.txt\nCompany=\"  Spaced Co  \"\n"
                       "[CustomizePreviewDlg]\nPreviewImage=media/preview.jpg\nPreviewLink=https://example.org/\n"
                       "[Music]\nMusicCount=2\nPlayMusicInterval=5\n"
                       "[Musics]\nMusic1=media/m1.mp3\nMusic2=" + (src / "media/m2.ogg") + "\n"
                       "[Background]\nBackgroundMod=2\nBackgroundImage=media/back.jpg\nBackgroundColor=255\n"
                       "[Splash]\nSplashScreenImage=media/splash.gif\nSplashInterval=2\n"
                       "[Picture]\nImageCount=3\n"
                       "[Pictures]\nFile0=media/a.jpg\nFile0Sound=media/s0.wav\nFile0Caption=Sea\n"
                       "File1=media/b.GIF\nFile2=media/c.jpg\nFile2TransitionMode=118\n"
                       "[Transition]\n5=0\nTransitionStep=3\n");
  }

  ScratchDirectory src;
  ScratchDirectory out;
  std::string source;
};

// Round trip: build packs the source, list names every stored role, and extract has to give back
// each file byte for byte under its stored name.
TEST_F(PackTest, BuildListExtractGiveBackEveryByte) {
  const std::string saver = out / "Pack Test.scr";
  // --bare leaves the player out, which is why the listing below expects "Player: 0 bytes".
  Result built = RunCommand(kPack + " build " + Quote(source) + " " + Quote(saver) + " --bare");
  ASSERT_EQ(built.exitCode, 0) << built.output;

  Result listed = RunCommand(kPack + " list " + Quote(saver));
  ASSERT_EQ(listed.exitCode, 0) << listed.output;
  for (const char* expected : {"Name: Pack Test", "Id: pack-test-1", "Pictures: 3  Music files: 2", "Player: 0 bytes",
                               "picture (File1DiskSize)", ".GIF", "picture sound (FileSound0DiskSize)",
                               "music (Music2Size)", "background image", "splash image", "preview image",
                               "banner image", "readme text"})
    EXPECT_NE(listed.output.find(expected), std::string::npos) << expected << "\n" << listed.output;

  Result extracted = RunCommand(kPack + " extract " + Quote(saver) + " " + Quote(out / "x"));
  ASSERT_EQ(extracted.exitCode, 0) << extracted.output;
  // Extracted files are renamed by role and index, but each keeps the extension it was given,
  // including the upper-case .GIF.
  const std::pair<const char*, const char*> files[] = {
      {"pictures/Picture0.jpg", "a.jpg"},        {"pictures/Picture1.GIF", "b.GIF"},
      {"pictures/Picture2.jpg", "c.jpg"},        {"pictures/PictureSound0.wav", "s0.wav"},
      {"musics/Music1.mp3", "m1.mp3"},           {"musics/Music2.ogg", "m2.ogg"},
      {"background/background.jpg", "back.jpg"}, {"splash/splash.gif", "splash.gif"},
      {"customize/PreviewImage.jpg", "preview.jpg"}, {"customize/BannerFile.gif", "banner.gif"},
      {"customize/TxtFile.txt", "readme.txt"},
  };
  // Both sides are read whole into strings, so equality here means the same length and the same
  // bytes.
  for (const auto& [unpacked, original] : files)
    EXPECT_TRUE(ReadFileText(out / ("x/" + std::string(unpacked))) == ReadFileText(src / ("media/" + std::string(original))))
        << unpacked;

  // The manifest has sizes and types instead of paths, and every other key as written.
  const std::string manifest = ReadFileText(out / "x/screensaversetup.ini");
  // The manifest has to keep each value exactly as written (the quoted Company, 5=0,
  // File2TransitionMode=118) and has to add a size and a type for each stored file.
  for (const char* expected : {"File0DiskSize=", "File0Type=.jpg", "FileSound0Type=.wav", "Music1Size=3145728",
                               "Music2Type=.ogg", "BackgroundImageDiskSize=", "SplashScreenImageType=.gif",
                               "PreviewImageType=.jpg", "BannerFileType=.gif", "TxtFileDiskSize=",
                               "File2TransitionMode=118", "Company=\"  Spaced Co  \"", "5=0", "Id=pack-test-1"})
    EXPECT_NE(manifest.find(expected), std::string::npos) << expected;
  // The leading newline matches only at the start of a line, so File0DiskSize= or
  // PreviewImageType= do not count as File0= or PreviewImage=, and no line can start with a media/
  // path.
  for (const char* path : {"File0=", "File0Sound=", "Music1=", "BackgroundImage=", "SplashScreenImage=",
                           "PreviewImage=", "BannerFile=", "TxtFile=", "media/"})
    EXPECT_EQ(manifest.find(std::string("\n") + path), std::string::npos) << path;
}

// Without --bare the saver is the player's bytes followed by the package, whether the player is
// found by default or given with --player.
TEST_F(PackTest, AScreenSaverIsThePlayerWithThePackageAppended) {
  const std::string player = kBin + "/morvalesaver";
  // The empty option builds with the default player; the second pass names the player explicitly
  // and writes over the same output file.
  for (const std::string& option : {std::string(), " --player " + Quote(player)}) {
    const std::string saver = out / "Sunset.scr";
    Result built = RunCommand(kPack + " build " + Quote(source) + " " + Quote(saver) + option);
    ASSERT_EQ(built.exitCode, 0) << built.output;
    const std::string playerBytes = ReadFileText(player);
    const std::string saverBytes = ReadFileText(saver);
    ASSERT_GT(saverBytes.size(), playerBytes.size());
    // The player's bytes have to come first, unchanged; the package can only follow them, since
    // the saver is strictly larger.
    EXPECT_TRUE(saverBytes.compare(0, playerBytes.size(), playerBytes) == 0);
    struct stat st {};
    ASSERT_EQ(::stat(saver.c_str(), &st), 0);
    // The saver has to be executable by its owner, as it is run directly as a program.
    EXPECT_TRUE(st.st_mode & S_IXUSR);
    Result listed = RunCommand(kPack + " list " + Quote(saver));
    // list reports the player's size, which has to match the size of the binary it was built from.
    EXPECT_NE(listed.output.find("Player: " + std::to_string(playerBytes.size()) + " bytes"), std::string::npos)
        << listed.output;
  }
}

// Every faulty source has to fail with exit code 1, a message naming the fault, and no output file
// left behind.
TEST_F(PackTest, BadSourcesAreClearErrors) {
  struct Case {
    const char* what;
    std::string text;
    const char* message;
  };
  const Case cases[] = {
      {"missing picture file", "[Picture]\nImageCount=1\n[Pictures]\nFile0=media/none.jpg\n", "media/none.jpg"},
      {"picture without path", "[Picture]\nImageCount=2\n[Pictures]\nFile0=media/a.jpg\nFile1=\n", "bad.ini:5: error: File1 names no file"},
      {"music without path", "[Music]\nMusicCount=1\n[Musics]\nMusic1=\n", "bad.ini:4: error: Music1 names no file"},
      {"hostile extension", "[Picture]\nImageCount=1\n[Pictures]\nFile0=media/evil.j-g\n", "extension"},
      {"missing banner", "[CustomizeSettingDlg]\nBannerFile=/nowhere/banner.gif\n", "/nowhere/banner.gif"},
  };
  src.Write("media/evil.j-g", "x");
  for (const Case& c : cases) {
    const std::string ini = src.Write("bad.ini", c.text);
    // --allow-empty keeps the check for an empty show from hiding the fault under test, such as
    // the missing banner in a source with no pictures.
    Result r = RunCommand(kPack + " build " + Quote(ini) + " " + Quote(out / "bad.scr") + " --bare --allow-empty");
    EXPECT_EQ(r.exitCode, 1) << c.what << "\n" << r.output;
    EXPECT_NE(r.output.find(c.message), std::string::npos) << c.what << "\n" << r.output;
    EXPECT_FALSE(fs::exists(out / "bad.scr")) << c.what;
  }
  // A source file that does not exist is an error with exit code 1, and its name has to appear in
  // the output.
  Result noSource = RunCommand(kPack + " build " + Quote(src / "absent.ini") + " " + Quote(out / "bad.scr") + " --bare");
  EXPECT_EQ(noSource.exitCode, 1);
  EXPECT_NE(noSource.output.find("absent.ini"), std::string::npos);
  // Usage faults (no arguments, an unknown command) exit with 2, which keeps them apart from the
  // exit code 1 of a bad source; --help exits with 0.
  EXPECT_EQ(RunCommand(kPack + " build").exitCode, 2);
  EXPECT_EQ(RunCommand(kPack + " frobnicate").exitCode, 2);
  EXPECT_EQ(RunCommand(kPack + " --help").exitCode, 0);
}

// Each case gives the exit code and message it expects; the saver has to exist exactly when build
// succeeds, so a refused build writes nothing.
TEST_F(PackTest, BuildChecksTheSourceBeforeWritingAnything) {
  src.Write("media/text.jpg", "not a picture");
  const struct {
    const char* what;
    std::string text;
    const char* options;
    int exitCode;
    const char* message;
  } cases[] = {
      {"a typo", "[Picture]\nImageCont=1\nImageCount=1\n[Pictures]\nFile0=media/a.jpg\n", "", 0,
       "bad.ini:2: warning: unknown key ImageCont in [Picture]; did you mean ImageCount?"},
      {"files the count leaves out", "[Picture]\nImageCount=1\n[Pictures]\nFile0=media/a.jpg\nFile1=media/c.jpg\n", "", 0,
       "bad.ini:2: warning: ImageCount is 1, so File1 (line 5) is left out"},
      {"no count", "[Pictures]\nFile0=media/a.jpg\n", "", 1, "add ImageCount=1 to [Picture]"},
      {"no pictures", "[Splash]\nSplashInterval=1\n", "", 1, "would show no pictures"},
      {"no pictures on purpose", "[Splash]\nSplashInterval=1\n", " --allow-empty", 0, "0 stored files"},
      {"a picture no decoder reads", "[Picture]\nImageCount=1\n[Pictures]\nFile0=media/text.jpg\n", "", 1,
       "bad.ini:4: error: File0=media/text.jpg: cannot load picture"},
      {"a picture no decoder reads, left out", "[Picture]\nImageCount=2\n[Pictures]\nFile0=media/text.jpg\nFile1=media/a.jpg\n",
       " --skip-unreadable", 0, "bad.ini:4: warning: File0=media/text.jpg: cannot load picture"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Every case writes over the same bad.ini, so the line numbers in the expected messages count
    // lines of that case's text alone.
    const std::string ini = src.Write("bad.ini", c.text), saver = out / "checked.scr";
    // The old saver is removed first, so the existence check below reflects only this case's run.
    fs::remove(saver);
    const Result r = RunCommand(kPack + " build " + Quote(ini) + " " + Quote(saver) + " --bare" + c.options);
    EXPECT_EQ(r.exitCode, c.exitCode) << r.output;
    EXPECT_NE(r.output.find(c.message), std::string::npos) << r.output;
    EXPECT_EQ(fs::exists(saver), c.exitCode == 0);
  }
}

// The README's recipe: a folder of photos, `new`, `build`, a screen saver that holds them all.
TEST_F(PackTest, NewMakesAReadySourceFromAFolderOfPhotos) {
  src.Write("photos/notes.txt", "not a picture");
  test::WriteFile(src / "photos/2 harbour.jpg", test::EncodeJpeg(test::Blocks(40, 30)));
  test::WriteFile(src / "photos/1 beach.PNG",
                  test::EncodePng({5, 4, 0, 8, false, {}, {}, [](int, int) { return std::array<std::uint16_t, 4>{99}; }}));
  test::WriteFile(src / "photos/3 dunes.webp", test::EncodeWebp(test::Blocks(20, 10), true));
  test::WriteFile(src / "photos/4 gulls.gif", test::EncodeGif(3, 2, {{0, 0, 0}, {9, 9, 9}}, {{0, 0, 3, 2, false, -1, {}, [](int, int) { return std::uint8_t(1); }}}));
  test::WriteFile(src / "photos/5 pier.bmp", test::WriteBmp({4, 4, 24, false, 40, 0, {}, {}, 0, [](int, int) { return 0x123456u; }}));
  src.Write("songs/b.ogg", "music");
  src.Write("songs/a.mp3", "music");
  src.Write("songs/cover.jpg", "not music");
  const std::string ini = out / "show.ini", saver = out / "show.scr";

  // --captions gives each picture its file name without the extension as a caption, so "1
  // beach.PNG" becomes "1 beach".
  Result made = RunCommand(kPack + " new " + Quote(src / "photos") + " " + Quote(ini) + " --captions --music " + Quote(src / "songs"));
  ASSERT_EQ(made.exitCode, 0) << made.output;
  // Five pictures: notes.txt is not counted, and of the three songs entries only a.mp3 and b.ogg
  // count as music.
  EXPECT_NE(made.output.find("5 pictures, 2 music files"), std::string::npos) << made.output;
  const std::string text = ReadFileText(ini);
  // Pictures are numbered in name order, so "1 beach" is File0 and "5 pier" File4; the name
  // defaults to the folder's name, "photos".
  for (const char* expected : {"ImageCount=5\n", "ShowImageRandomly=0\n", "File0Caption=1 beach\n", "File4Caption=5 pier\n",
                               "File2SceneDuration=6\n", "File1Size=3\n", "File3TransitionMode=-1\n", "118=1\n", "1=0\n",
                               "MusicCount=2\n", "ScreensaverName=photos\n"})
    EXPECT_NE(text.find(expected), std::string::npos) << expected;
  EXPECT_LT(text.find("1 beach.PNG"), text.find("2 harbour.jpg"));
  EXPECT_LT(text.find("songs/a.mp3"), text.find("songs/b.ogg"));
  EXPECT_EQ(text.find("notes.txt"), std::string::npos);
  EXPECT_EQ(text.find("cover.jpg"), std::string::npos);
  // Every key stands under a comment saying what it does.
  std::size_t keys = 0;
  // Walks the text line by line, with previous holding where the line before started; each key
  // line (not empty, not a ";" comment, not a "[" section) has to follow a line starting "; ".
  for (std::size_t at = 0, previous = std::string::npos; at < text.size();) {
    const std::size_t end = text.find('\n', at);
    const std::string line = text.substr(at, end - at);
    if (!line.empty() && line[0] != ';' && line[0] != '[') {
      ++keys;
      EXPECT_EQ(text.compare(previous, 2, "; "), 0) << line;
    }
    previous = at;
    at = end + 1;
  }
  // Over 150 commented keys shows that new writes out the full set of settings, not only the
  // pictures.
  EXPECT_GT(keys, 150u);

  Result built = RunCommand(kPack + " build " + Quote(ini) + " " + Quote(saver) + " --bare");
  ASSERT_EQ(built.exitCode, 0) << built.output;
  // build has to take new's output without a single warning.
  EXPECT_EQ(built.output.find("warning"), std::string::npos) << built.output;
  Result listed = RunCommand(kPack + " list " + Quote(saver));
  EXPECT_NE(listed.output.find("Pictures: 5  Music files: 2"), std::string::npos) << listed.output;

  // Running new again onto an ini that already exists is refused with exit code 1 and a hint to
  // use --force; with --force it succeeds.
  Result again = RunCommand(kPack + " new " + Quote(src / "photos") + " " + Quote(ini));
  EXPECT_EQ(again.exitCode, 1);
  EXPECT_NE(again.output.find("--force"), std::string::npos) << again.output;
  EXPECT_EQ(RunCommand(kPack + " new " + Quote(src / "photos") + " " + Quote(ini) + " --force").exitCode, 0);
  src.Write("docs/letter.txt", "no pictures here");
  // A folder holding no pictures makes new fail, and the output has to say so.
  Result empty = RunCommand(kPack + " new " + Quote(src / "docs") + " " + Quote(out / "none.ini"));
  EXPECT_EQ(empty.exitCode, 1);
  EXPECT_NE(empty.output.find("no pictures in"), std::string::npos) << empty.output;
}

// The README's recipe word for word on a folder as phones, cameras and downloads leave it: every
// file left out is named with its reason, and build takes what new wrote.
TEST_F(PackTest, TheRecipeWorksOnAMessyFolder) {
  const test::Bytes jpeg = test::EncodeJpeg(test::Blocks(40, 30));
  const test::Bytes png = test::EncodePng({5, 4, 2, 8, false, {}, {}, [](int, int) { return std::array<std::uint16_t, 4>{99, 1, 2}; }});
  // Hidden folders are made both at the top and inside a subfolder; nothing in them may be used or
  // reported.
  fs::create_directories(src / "Harbour/Holiday 2023/.thumbnails");
  fs::create_directories(src / "Harbour/.trash");
  // All the same JPEG bytes, so only placement and name decide what is taken: IMG_10, IMG_2,
  // DSC_0001, beach and Holiday 2023/pier 1 are taken; .hidden.jpg and the two files in hidden
  // folders are not.
  for (const char* name : {"IMG_10.jpg", "IMG_2.JPG", "DSC_0001.jpg", "beach.jpg", "Holiday 2023/pier 1.jpg",
                           "Holiday 2023/.thumbnails/t.jpg", ".trash/old.jpg", ".hidden.jpg"})
    test::WriteFile(src / ("Harbour/" + std::string(name)), jpeg);
  // PNG bytes under a .jpg name are kept but stored as PNG; the following lines add an empty file
  // and a JPEG cut to half its length, both of which are left out.
  test::WriteFile(src / "Harbour/Screenshot.jpg", png);
  test::WriteFile(src / "Harbour/empty.jpg", {});
  test::WriteFile(src / "Harbour/cut.jpg", test::Bytes(jpeg.begin(), jpeg.begin() + std::ptrdiff_t(jpeg.size() / 2)));
  src.Write("Harbour/notes.txt", "shopping list");
  src.Write("Calm/one.mp3", "music");
  const std::string dir = out.Path();

  // Run from inside out with a relative ini name, as the README recipe does, so the messages name
  // "harbour.ini" as written.
  const Result made = RunCommand("cd " + Quote(dir) + " && " + kPack + " new " + Quote(src / "Harbour") + " harbour.ini --captions --music " +
                                 Quote(src / "Calm"));
  ASSERT_EQ(made.exitCode, 0) << made.output;
  // Six pictures: the five good JPEGs plus Screenshot.jpg; empty.jpg, cut.jpg and notes.txt are
  // each named with their reason.
  for (const std::string& said : std::vector<std::string>{"left out " + (src / "Harbour/empty.jpg") + ": empty",
                                 "left out " + (src / "Harbour/cut.jpg") + ": cut short",
                                 "left out " + (src / "Harbour/notes.txt") + ": not a picture",
                                 (src / "Harbour/Screenshot.jpg") + ": a PNG named .jpg: stored as PNG",
                                 "harbour.ini: 6 pictures, 1 music files"})
    EXPECT_NE(made.output.find(said), std::string::npos) << said << "\n" << made.output;
  // Hidden files and folders are passed over without a word, not reported as left out.
  EXPECT_EQ(made.output.find("hidden"), std::string::npos) << made.output;
  EXPECT_EQ(made.output.find("thumbnails"), std::string::npos) << made.output;
  const std::string text = ReadFileText(out / "harbour.ini");
  // Natural order, case folded; the folder's files before its subfolder's.
  std::size_t at = 0;
  // Each name is searched from where the last was found, so they have to appear in this order:
  // IMG_2 before IMG_10 by number, beach before DSC_0001 with case ignored, and the subfolder
  // last.
  for (const char* name : {"beach.jpg", "DSC_0001.jpg", "IMG_2.JPG", "IMG_10.jpg", "Screenshot.jpg", "Holiday 2023/pier 1.jpg"}) {
    const std::size_t found = text.find(name, at);
    EXPECT_NE(found, std::string::npos) << name;
    at = found;
  }
  // Nothing a person did not choose: no placeholder names or addresses, and a preview of their own.
  for (const char* absent : {"NONAME", "example", "http"}) EXPECT_EQ(text.find(absent), std::string::npos) << absent;
  // The preview image is one new makes from the show, written next to the ini, not a placeholder.
  EXPECT_NE(text.find("PreviewImage=harbour-preview.png"), std::string::npos);

  const Result built = RunCommand("cd " + Quote(dir) + " && " + kPack + " build harbour.ini harbour-saver");
  ASSERT_EQ(built.exitCode, 0) << built.output;
  EXPECT_EQ(built.output.find("warning"), std::string::npos) << built.output;
  const Result listed = RunCommand(kPack + " list " + Quote(out / "harbour-saver"));
  EXPECT_NE(listed.output.find("Pictures: 6  Music files: 1"), std::string::npos) << listed.output;
  // Screenshot.jpg comes fifth in the order above, so it is File4, stored with the .png type its
  // bytes call for.
  EXPECT_NE(listed.output.find(".png   picture (File4DiskSize)"), std::string::npos) << listed.output;
  EXPECT_NE(listed.output.find("preview image"), std::string::npos) << listed.output;
  ASSERT_EQ(RunCommand(kPack + " extract " + Quote(out / "harbour-saver") + " " + Quote(out / "x")).exitCode, 0);
  const std::string manifest = ReadFileText(out / "x/screensaversetup.ini");
  // The stored manifest ends its lines with CR LF and keeps the link and author keys present with
  // empty values.
  for (const char* expected : {"website=\r\n", "BannerLink=\r\n", "UsingBannerLink=0\r\n", "Author=\r\n"})
    EXPECT_NE(manifest.find(expected), std::string::npos) << expected;

  // Removing a picture's line is enough.
  std::string edited = text;
  // Erases from the newline before File1= up to the next newline, taking out that line and nothing
  // else; the count in the listing then drops from 6 to 5.
  const std::size_t line = edited.find("\nFile1=");
  edited.erase(line, edited.find('\n', line + 1) - line);
  WriteFileText(out / "harbour.ini", edited);
  const Result rebuilt = RunCommand("cd " + Quote(dir) + " && " + kPack + " build harbour.ini harbour-saver");
  ASSERT_EQ(rebuilt.exitCode, 0) << rebuilt.output;
  EXPECT_NE(RunCommand(kPack + " list " + Quote(out / "harbour-saver")).output.find("Pictures: 5  Music files: 1"), std::string::npos);

  // Other texts, another order, the top folder alone.
  const Result named = RunCommand(kPack + " new " + Quote(src / "Harbour") + " " + Quote(out / "named.ini") +
                                  " --no-subfolders --order modified --name 'Harbour Lights' --author Ann --company 'Ann & Co'"
                                  " --website https://ann.example.org/");
  ASSERT_EQ(named.exitCode, 0) << named.output;
  EXPECT_NE(named.output.find("5 pictures"), std::string::npos) << named.output;
  const std::string namedText = ReadFileText(out / "named.ini");
  // One --website value fills both website and BannerLink and turns UsingBannerLink on.
  for (const char* expected : {"ScreensaverName=Harbour Lights\n", "Author=Ann\n", "Company=Ann & Co\n",
                               "website=https://ann.example.org/\n", "BannerLink=https://ann.example.org/\n", "UsingBannerLink=1\n"})
    EXPECT_NE(namedText.find(expected), std::string::npos) << expected;
  // An unknown --order value is a usage error (exit code 2); a website without a scheme is a bad
  // value (exit code 1).
  EXPECT_EQ(RunCommand(kPack + " new " + Quote(src / "Harbour") + " " + Quote(out / "bad.ini") + " --order size").exitCode, 2);
  EXPECT_EQ(RunCommand(kPack + " new " + Quote(src / "Harbour") + " " + Quote(out / "bad.ini") + " --website ann.example.org").exitCode, 1);
}

// A folder of 150 photos: new, build, list and extract take them all, past the 99 that a
// classic player reads.
TEST_F(PackTest, MoreThanNinetyNinePicturesGoThroughNewBuildListAndExtract) {
  // One tiny picture is written and its bytes are reused for all 150 files, so each extracted
  // picture can be compared with it.
  const std::string photo = ReadFileText(test::WriteSolidBmp(src / "one.bmp", 4, 3, 0x336699));
  for (int i = 0; i < 150; ++i) {
    char name[32];
    // Zero-padded names, p000 to p149, sort the same way whether names are compared by text or by
    // number, so File149 has to be p149.bmp.
    std::snprintf(name, sizeof name, "photos/p%03d.bmp", i);
    src.Write(name, photo);
  }
  const std::string ini = out / "show.ini", saver = out / "show.scr";
  Result made = RunCommand(kPack + " new " + Quote(src / "photos") + " " + Quote(ini));
  ASSERT_EQ(made.exitCode, 0) << made.output;
  EXPECT_NE(made.output.find("150 pictures"), std::string::npos) << made.output;
  EXPECT_EQ(made.output.find("left out"), std::string::npos) << made.output;
  const std::string text = ReadFileText(ini);
  // Only the line of File149 is cut out, so the check finds p149.bmp on that key's line alone.
  const std::size_t last = text.find("\nFile149=");
  ASSERT_NE(last, std::string::npos);
  EXPECT_NE(text.substr(last, text.find('\n', last + 1) - last).find("p149.bmp"), std::string::npos);

  Result built = RunCommand(kPack + " build " + Quote(ini) + " " + Quote(saver) + " --bare");
  ASSERT_EQ(built.exitCode, 0) << built.output;
  // The 150 pictures and the preview image new made from the first.
  EXPECT_NE(built.output.find("151 stored files"), std::string::npos) << built.output;
  Result listed = RunCommand(kPack + " list " + Quote(saver));
  EXPECT_NE(listed.output.find("Pictures: 150 "), std::string::npos) << listed.output;
  EXPECT_NE(listed.output.find("(File149DiskSize)"), std::string::npos) << listed.output;
  Result extracted = RunCommand(kPack + " extract " + Quote(saver) + " " + Quote(out / "x"));
  ASSERT_EQ(extracted.exitCode, 0) << extracted.output;
  // The last picture, index 149, has to come out with the exact bytes that went in.
  EXPECT_EQ(ReadFileText(out / "x/pictures/Picture149.bmp"), photo);
}

// Files that hold no package, or whose package does not fit the file, have to be refused by both
// list and extract with exit code 1.
TEST_F(PackTest, ListAndExtractRefuseWhatIsNoSoundPackage) {
  // Ten bytes of text and eight zero bytes: long enough for a trailer to be read, but holding no
  // package.
  const std::string plain = src.Write("plain.bin", "just bytes" + std::string(8, '\0'));
  Result none = RunCommand(kPack + " list " + Quote(plain));
  EXPECT_EQ(none.exitCode, 1);
  EXPECT_NE(none.output.find("holds no package"), std::string::npos) << none.output;

  // A manifest claiming a picture larger than everything before it.
  std::string manifest = "[Picture]\nImageCount=1\n[Pictures]\nFile0DiskSize=912345\nFile0Type=.jpg\n";
  // The file is a pretend player followed by the manifest, then two 32-bit values, each written
  // lowest byte first: the manifest's length, then 1.
  std::string bytes = "player" + manifest;
  for (std::uint32_t v : {static_cast<std::uint32_t>(manifest.size()), 1u})
    for (int b = 0; b < 4; ++b) bytes += static_cast<char>((v >> (8 * b)) & 0xFF);
  const std::string damaged = src.Write("damaged.scr", bytes);
  for (const std::string& command : {kPack + " list " + Quote(damaged),
                                     kPack + " extract " + Quote(damaged) + " " + Quote(out / "d")}) {
    Result r = RunCommand(command);
    EXPECT_EQ(r.exitCode, 1) << command;
    // 912345 is more than the whole file holds, so the picture would have to start before byte 0;
    // both commands have to say so, naming the key and its value.
    EXPECT_NE(r.output.find("package is damaged: File0DiskSize 912345 reaches before the start of the file"),
              std::string::npos)
        << r.output;
  }
}

// A FIFO named anywhere on the command line is refused at once, never waited on.
TEST_F(PackTest, AFifoIsRefusedAtOnce) {
  // A FIFO with no writer would block any open for reading, so the check has to happen before
  // opening.
  const std::string fifo = src / "fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // If a command did wait on the FIFO, timeout would end it after 10 s with an exit code other
  // than 1, so the test fails instead of hanging.
  const std::string timeout = "timeout 10 ";
  for (const std::string& command :
       {kPack + " list " + Quote(fifo), kPack + " extract " + Quote(fifo) + " " + Quote(out / "f"),
        kPack + " build " + Quote(fifo) + " " + Quote(out / "f.scr") + " --bare",
        kPack + " build " + Quote(source) + " " + Quote(out / "g.scr") + " --player " + Quote(fifo)}) {
    Result r = RunCommand(timeout + command);
    EXPECT_EQ(r.exitCode, 1) << command << ": " << r.output;
    EXPECT_NE(r.output.find(fifo), std::string::npos) << command << ": " << r.output;
  }
}

// Extracting never writes through a link and never mixes into a directory with files in it.
TEST_F(PackTest, ExtractGoesOnlyIntoANewOrEmptyDirectory) {
  const std::string saver = out / "show.scr";
  ASSERT_EQ(RunCommand(kPack + " build " + Quote(source) + " " + Quote(saver) + " --bare").exitCode, 0);
  ScratchDirectory elsewhere;
  const std::string kept = elsewhere.Write("mine.txt", "mine");

  struct Case {
    const char* dir;
    std::function<void(const std::string&)> plant;
    const char* message;
  };
  // Three unusable targets: a directory holding a link into elsewhere, a directory holding a file,
  // and a directory that is itself a link to elsewhere.
  const Case cases[] = {
      {"planted", [&](const std::string& d) {
         fs::create_directory(d);
         fs::create_directory_symlink(elsewhere.Path(), d + "/pictures");
       }, "is not empty"},
      {"full", [&](const std::string& d) {
         fs::create_directory(d);
         std::ofstream(d + "/old.txt") << "old";
       }, "is not empty"},
      {"link", [&](const std::string& d) { fs::create_directory_symlink(elsewhere.Path(), d); },
       "is a symbolic link"},
  };
  for (const Case& c : cases) {
    const std::string dir = out / c.dir;
    c.plant(dir);
    Result r = RunCommand(kPack + " extract " + Quote(saver) + " " + Quote(dir));
    EXPECT_EQ(r.exitCode, 1) << c.dir << ": " << r.output;
    EXPECT_NE(r.output.find(c.message), std::string::npos) << c.dir << ": " << r.output;
  }
  // After all three refusals, elsewhere has to hold only mine.txt with its text unchanged, so no
  // file went through a link.
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(elsewhere.Path())) names.push_back(entry.path().filename());
  EXPECT_EQ(names, std::vector<std::string>{"mine.txt"});
  EXPECT_EQ(ReadFileText(kept), "mine");
  // The full directory keeps only its own file; extract added nothing to it before refusing.
  EXPECT_FALSE(fs::exists(out / "full/screensaversetup.ini"));

  // A directory that already exists but is empty is accepted, and the pictures land in it.
  fs::create_directory(out / "empty");
  Result r = RunCommand(kPack + " extract " + Quote(saver) + " " + Quote(out / "empty"));
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_TRUE(fs::exists(out / "empty/pictures/Picture0.jpg"));
}

// The player's own options: --help exits with 0 and names --package; an unknown option exits with
// 2 and is named; --package without its FILE exits with 2.
TEST(PlayerCommandLine, HelpAndBadOptions) {
  const std::string player = kBin + "/morvalesaver";
  Result help = RunCommand(player + " --help");
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_NE(help.output.find("--package FILE"), std::string::npos) << help.output;
  Result bad = RunCommand(player + " --no-such-option");
  EXPECT_EQ(bad.exitCode, 2);
  EXPECT_NE(bad.output.find("--no-such-option"), std::string::npos) << bad.output;
  EXPECT_EQ(RunCommand(player + " --package").exitCode, 2);
}

}  // namespace
