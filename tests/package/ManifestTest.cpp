/*
 * Checks ReadManifest, which turns INI text wrapped by ProfileText into a Manifest of typed
 * sections, plus per-number lists of pictures and music files. An absent or unreadable key keeps
 * its default. Counts are clamped, and the Musics list holds only numbers that some key names. The
 * ManifestKind decides which keys are read: Package reads stored sizes and types, TestRun reads
 * paths. The small key-name builders and the stored-type filter are checked on their own at the
 * end.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "package/Manifest.h"
#include "platform/IniFile.h"

namespace morvale {
namespace {

// Every case reads through this helper, so the kind is Package unless a case passes TestRun.
Manifest Read(const std::string& text, ManifestKind kind = ManifestKind::Package) {
  return ReadManifest(ProfileText(text), kind);
}

// With no keys every field holds its default; TransitionStep is 2 here because the kind is Package
// (TestRun gives 4, as the transition case shows).
TEST(Manifest, AnEmptyManifestGivesEveryDefault) {
  const Manifest m = Read("");
  EXPECT_EQ(m.Identify.Id, "");
  EXPECT_EQ(m.Transition.TransitionStep, 2);
  for (bool allowed : m.Transition.Allowed) EXPECT_TRUE(allowed);
  EXPECT_TRUE(m.ExitOption.ExitOnMouseMove);
  EXPECT_TRUE(m.ExitOption.ExitOnMouseClick);
  EXPECT_TRUE(m.ExitOption.ExitOnKeyPress);
  EXPECT_TRUE(m.Picture.ShowImageRandomly);
  EXPECT_FALSE(m.Picture.ClearOldImage);
  EXPECT_EQ(m.Picture.ImageCount, 0);
  EXPECT_TRUE(m.Pictures.empty());
  EXPECT_EQ(m.Music.MusicCount, 0);
  EXPECT_EQ(m.Music.PlayMusicOrder, 1);
  EXPECT_TRUE(m.Music.PlayMusicLoop);
  EXPECT_EQ(m.Music.PlayMusicInterval, 3);
  EXPECT_EQ(m.Background.BackgroundMod, 1);
  EXPECT_EQ(m.Background.BackgroundColor, 0);
  EXPECT_EQ(m.Background.BackgroundImageMode, 1);
  EXPECT_EQ(m.Splash.SplashDiskSize, 0);
  EXPECT_EQ(m.Splash.SplashInterval, 3);
  EXPECT_TRUE(m.Splash.SplashFadeOut);
  EXPECT_TRUE(m.Splash.SplashFullScreen);
  EXPECT_EQ(m.CustomizePreviewDlg.PreviewImageDiskSize, 0);
  EXPECT_EQ(m.CustomizePreviewDlg.PreviewLink, "");
  EXPECT_EQ(m.CustomizeSettingDlg.ScreensaverName, "Untitled Screen Saver");
  EXPECT_EQ(m.CustomizeSettingDlg.Author, "NONAME USER");
  EXPECT_EQ(m.CustomizeSettingDlg.Company, "NONAME COMPANY");
  EXPECT_EQ(m.CustomizeSettingDlg.website, MakerWebSite());
  EXPECT_EQ(m.CustomizeSettingDlg.BannerLink, MakerWebSite());
  EXPECT_TRUE(m.CustomizeSettingDlg.UsingBannerLink);
  // Without this check the two website comparisons above could pass by comparing two empty
  // strings.
  EXPECT_FALSE(MakerWebSite().empty());
}

// ImageCount=2 yields entries 0 and 1 and only File1 keys are given, so entry 0 shows the
// per-picture defaults and entry 1 shows every key read.
TEST(Manifest, EveryPictureKeyIsRead) {
  const Manifest m = Read(
      "[Picture]\nImageCount=2\n[Pictures]\n"
      "File1Type=.gif\nFile1DiskSize=77\nFile1Size=1\nFile1SceneDuration=9\n"
      "FileSound1Type=.wav\nFileSound1DiskSize=55\nFile1ShowCaption=1\nFile1Caption=\" Sea \"\n"
      "File1CaptionShadow=0\nFile1CaptionPosition=4\nFile1CaptionX=-3\nFile1CaptionY=300\n"
      "File1CaptionFontName=Courier New\nFile1CaptionFontSize=30\nFile1FontColor=0xFF\n"
      "File1FfsBold=1\nFile1FfsItalic=1\nFile1FfsUnderline=1\nFile1FfsStrikeOut=1\n"
      "File1TransitionMode=-2\n");
  // ASSERT rather than EXPECT stops the case before Pictures[1] is indexed when fewer than two
  // entries were built.
  ASSERT_EQ(m.Pictures.size(), 2u);
  const ManifestPicture& untouched = m.Pictures[0];
  // Entry 0 was named by no key, so each of these values is the per-picture default.
  EXPECT_EQ(untouched.FileSize, 3);
  EXPECT_EQ(untouched.SceneDuration, 3);
  EXPECT_TRUE(untouched.CaptionShadow);
  EXPECT_EQ(untouched.CaptionX, 10);
  EXPECT_EQ(untouched.CaptionY, 10);
  EXPECT_EQ(untouched.CaptionFontName, "Verdana");
  EXPECT_EQ(untouched.CaptionFontSize, 12);
  EXPECT_EQ(untouched.FontColor, 16777215);
  EXPECT_EQ(untouched.TransitionMode, -1);

  const ManifestPicture& p = m.Pictures[1];
  EXPECT_EQ(p.FileType, ".gif");
  EXPECT_EQ(p.FileDiskSize, 77);
  EXPECT_EQ(p.FileSize, 1);
  EXPECT_EQ(p.SceneDuration, 9);
  EXPECT_EQ(p.FileSoundType, ".wav");
  EXPECT_EQ(p.FileSoundDiskSize, 55);
  EXPECT_TRUE(p.ShowCaption);
  // The surrounding double quotes are removed but the spaces inside them are kept.
  EXPECT_EQ(p.Caption, " Sea ");
  EXPECT_FALSE(p.CaptionShadow);
  EXPECT_EQ(p.CaptionPosition, 4);
  // Negative and large positions are stored as written, with no clamping.
  EXPECT_EQ(p.CaptionX, -3);
  EXPECT_EQ(p.CaptionY, 300);
  EXPECT_EQ(p.CaptionFontName, "Courier New");
  EXPECT_EQ(p.CaptionFontSize, 30);
  EXPECT_EQ(p.FontColor, 255);  // red, written in hexadecimal
  EXPECT_TRUE(p.FfsBold && p.FfsItalic && p.FfsUnderline && p.FfsStrikeOut);
  EXPECT_EQ(p.TransitionMode, -2);
}

// Pictures are listed for every number below ImageCount whether or not a key names them, while
// music entries exist only for numbers that some key names.
TEST(Manifest, CountsAreClampedAndBooleansAreNumbers) {
  struct Case {
    const char* text;
    int images;
    int musics;
  };
  // From these cases ImageCount is cut to 10000 at most and to 0 below zero, with 150 kept as
  // written. MusicCount=3 with keys for 1 and 3 gives 2 entries, and a negative count lists
  // nothing even though Music1Size is present.
  const Case cases[] = {
      {"[Picture]\nImageCount=150\n", 150, 0},
      {"[Picture]\nImageCount=99\n", 99, 0},
      {"[Picture]\nImageCount=10000\n", 10000, 0},
      {"[Picture]\nImageCount=10001\n", 10000, 0},
      {"[Picture]\nImageCount=2147483647\n", 10000, 0},
      {"[Picture]\nImageCount=-4\n[Music]\nMusicCount=-1\n[Musics]\nMusic1Size=5\n", 0, 0},
      // Music 2 is named by no key: nothing to play, so it is not listed.
      {"[Music]\nMusicCount=3\n[Musics]\nMusic1Size=5\nMusic3Type=.mp3\n", 0, 2},
      // No endless loop for a count far beyond the music files the manifest names.
      {"[Music]\nMusicCount=2147483647\n[Musics]\nMusic1Size=5\nMusic2Size=6\n", 0, 2},
      {"[Music]\nMusicCount=5\n", 0, 0},
  };
  // Each case checks both the stored count and the list length, so a count that disagrees with its
  // list fails; the text is printed to tell cases apart.
  for (const Case& c : cases) {
    const Manifest m = Read(c.text);
    EXPECT_EQ(m.Picture.ImageCount, c.images) << c.text;
    EXPECT_EQ(static_cast<int>(m.Pictures.size()), c.images) << c.text;
    EXPECT_EQ(m.Music.MusicCount, c.musics) << c.text;
    EXPECT_EQ(static_cast<int>(m.Musics.size()), c.musics) << c.text;
  }
  // The numbered keys go on past picture 98, the last one a 99-picture player reads.
  const Manifest big = Read("[Picture]\nImageCount=150\n[Pictures]\nFile98SceneDuration=8\nFile99SceneDuration=9\n"
                            "File149SceneDuration=4\nFile150SceneDuration=5\n");
  // Pictures are numbered from 0, so Pictures[98] holds the File98 keys. With ImageCount=150 the
  // last entry is number 149 (value 4), and File150 lies past the count and is ignored.
  EXPECT_EQ(big.Pictures[98].SceneDuration, 8);
  EXPECT_EQ(big.Pictures[99].SceneDuration, 9);
  EXPECT_EQ(big.Pictures.back().SceneDuration, 4);

  // True and yes are not numbers, so those keys keep their defaults (true for the exit options,
  // false for ClearOldImage). 0x0 is read as the number zero and turns ShowImageRandomly off.
  const Manifest words = Read("[ExitOption]\nExitOnMouseMove=True\nExitOnMouseClick=0\nExitOnKeyPress=yes\n"
                              "[Picture]\nClearOldImage=True\nShowImageRandomly=0x0\n");
  EXPECT_TRUE(words.ExitOption.ExitOnMouseMove);
  EXPECT_FALSE(words.ExitOption.ExitOnMouseClick);
  EXPECT_TRUE(words.ExitOption.ExitOnKeyPress);
  EXPECT_FALSE(words.Picture.ClearOldImage);
  EXPECT_FALSE(words.Picture.ShowImageRandomly);
}

// A count far beyond what the manifest names must cost no more than the keys that are there:
// the hostile 1 KB package once built 2^31 entries (minutes, gigabytes, then bad_alloc).
TEST(Manifest, OnlyMusicFilesSomeKeyNamesAreListed) {
  // Each case gives the music numbers expected in the Musics list, in order.
  struct Case {
    const char* text;
    ManifestKind kind;
    std::vector<int> numbers;
  };
  // Third case: only music4size and the Music5 keys are listed. The lower-case spelling is
  // accepted, while 6 is above the count, 01 has a leading zero, the long number passes 32 bits,
  // Music2 is a TestRun path key and Sound is no music suffix.
  const Case cases[] = {
      {"[Music]\nMusicCount=2147483647\n[Musics]\nMusic2147483647Size=1\n", ManifestKind::Package,
       {2147483647}},
      {"[Music]\nMusicCount=100000000\n[Musics]\nMusic100000000Type=.mp3\nMusic7Size=3\n",
       ManifestKind::Package, {7, 100000000}},
      // Above the count, a leading zero, a number past 32 bits, another kind's key or suffix.
      {"[Music]\nMusicCount=5\n[Musics]\nMusic6Size=1\nMusic01Size=1\nMusic99999999999Size=1\n"
       "Music2=/a.mp3\nMusic3Sound=1\nmusic4size=2\nMusic5Type=.mp3\nMusic5Size=1\n",
       ManifestKind::Package, {4, 5}},
      {"[Music]\nMusicCount=2147483647\n[Musics]\nMusic2147483647=/far.mp3\nMusic3Size=4\nMusic1=/a.mp3\n",
       ManifestKind::TestRun, {1, 2147483647}},
  };
  // The list is in ascending number order whatever order the keys appear in, as the case with
  // 100000000 before 7 shows.
  for (const Case& c : cases) {
    const Manifest m = Read(c.text, c.kind);
    std::vector<int> numbers;
    for (const ManifestMusic& music : m.Musics) numbers.push_back(music.Number);
    EXPECT_EQ(numbers, c.numbers) << c.text;
    // MusicCount is rewritten to the number of listed entries, not left at the count the manifest
    // claims.
    EXPECT_EQ(m.Music.MusicCount, static_cast<int>(c.numbers.size())) << c.text;
  }
  // Two keys naming the same number fill one entry rather than making two.
  const Manifest far = Read("[Music]\nMusicCount=2147483647\n[Musics]\nMusic2147483647Size=1\n"
                            "Music2147483647Type=.ogg\n");
  ASSERT_EQ(far.Musics.size(), 1u);
  EXPECT_EQ(far.Musics[0].Size, 1);
  EXPECT_EQ(far.Musics[0].Type, ".ogg");
  // Music2 appears before Music1 in the text, yet entry 1 is number 2, because the list is sorted
  // by number.
  EXPECT_EQ(Read("[Music]\nMusicCount=2\n[Musics]\nMusic2=/two.mp3\nMusic1=/one.mp3\n",
                 ManifestKind::TestRun).Musics[1].Path, "/two.mp3");
}

// A key named by a style number set to 0 switches off that style alone; all others stay allowed.
TEST(Manifest, TransitionFlagsAndStepDefaults) {
  const Manifest only5 = Read("[Transition]\n5=0\n");
  for (int n = 0; n < kTransitionStyleCount; ++n)
    EXPECT_EQ(only5.Transition.Allowed[static_cast<std::size_t>(n)], n != 5) << n;
  // Style 127 is read like any other; a 128 key beside it must not disturb that.
  EXPECT_EQ(Read("[Transition]\n127=0\n128=0\n").Transition.Allowed[127], false);

  EXPECT_EQ(Read("").Transition.TransitionStep, 2);
  EXPECT_EQ(Read("", ManifestKind::TestRun).Transition.TransitionStep, 4);
  // The spaces around the value are trimmed before it is read as a number.
  EXPECT_EQ(Read("[Transition]\nTransitionStep= 7 \n", ManifestKind::TestRun).Transition.TransitionStep, 7);
}

// The same text is read under both kinds: Package takes only the Id, DiskSize, Size and Type keys,
// TestRun takes only the path keys, and each leaves the other group at its default.
TEST(Manifest, EachKindReadsOnlyItsOwnFileKeys) {
  const std::string text =
      "[Identify]\nId=build-7\n"
      "[Music]\nMusicCount=1\n[Musics]\nMusic1=/m/one.mp3\nMusic1Size=5\nMusic1Type=.mp3\n"
      "[Background]\nBackgroundImage=/b/back.jpg\nBackgroundImageDiskSize=6\nBackgroundImageType=.jpg\n"
      "[Splash]\nSplashScreenImage=/s/splash.gif\nSplashDiskSize=7\nSplashScreenImageType=.gif\n"
      "[Picture]\nImageCount=1\n[Pictures]\nFile0=/p/a.jpg\nFile0Sound=/p/a.wav\nFile0DiskSize=8\n"
      "File0Type=.jpg\nFileSound0DiskSize=9\nFileSound0Type=.wav\n"
      "[CustomizePreviewDlg]\nPreviewImage=/c/p.jpg\nPreviewImageDiskSize=1\nPreviewImageType=.jpg\n"
      "[CustomizeSettingDlg]\nBannerFile=/c/b.gif\nTxtFile=/c/r.txt\nBannerFileDiskSize=2\n"
      "BannerFileType=.gif\nTxtFileDiskSize=3\n";

  const Manifest package = Read(text, ManifestKind::Package);
  EXPECT_EQ(package.Identify.Id, "build-7");
  EXPECT_EQ(package.Musics[0].Size, 5);
  EXPECT_EQ(package.Musics[0].Type, ".mp3");
  EXPECT_EQ(package.Musics[0].Path, "");
  EXPECT_EQ(package.Background.BackgroundImageDiskSize, 6);
  EXPECT_EQ(package.Background.BackgroundImage, "");
  EXPECT_EQ(package.Splash.SplashDiskSize, 7);
  EXPECT_EQ(package.Splash.SplashScreenImageType, ".gif");
  EXPECT_EQ(package.Splash.SplashScreenImage, "");
  EXPECT_EQ(package.Pictures[0].FileDiskSize, 8);
  EXPECT_EQ(package.Pictures[0].FileSoundType, ".wav");
  EXPECT_EQ(package.Pictures[0].File, "");
  EXPECT_EQ(package.Pictures[0].FileSound, "");
  EXPECT_EQ(package.CustomizePreviewDlg.PreviewImageDiskSize, 1);
  EXPECT_EQ(package.CustomizePreviewDlg.PreviewImage, "");
  EXPECT_EQ(package.CustomizeSettingDlg.BannerFileDiskSize, 2);
  EXPECT_EQ(package.CustomizeSettingDlg.TxtFileDiskSize, 3);
  EXPECT_EQ(package.CustomizeSettingDlg.BannerFile, "");

  const Manifest testRun = Read(text, ManifestKind::TestRun);
  // TestRun does not read the Identify section.
  EXPECT_EQ(testRun.Identify.Id, "");
  EXPECT_EQ(testRun.Musics[0].Path, "/m/one.mp3");
  EXPECT_EQ(testRun.Musics[0].Size, 0);
  EXPECT_EQ(testRun.Background.BackgroundImage, "/b/back.jpg");
  EXPECT_EQ(testRun.Background.BackgroundImageDiskSize, 0);
  EXPECT_EQ(testRun.Splash.SplashScreenImage, "/s/splash.gif");
  EXPECT_EQ(testRun.Splash.SplashDiskSize, 0);
  EXPECT_EQ(testRun.Pictures[0].File, "/p/a.jpg");
  EXPECT_EQ(testRun.Pictures[0].FileSound, "/p/a.wav");
  EXPECT_EQ(testRun.Pictures[0].FileDiskSize, 0);
  EXPECT_EQ(testRun.Pictures[0].FileType, "");
  EXPECT_EQ(testRun.CustomizePreviewDlg.PreviewImage, "/c/p.jpg");
  EXPECT_EQ(testRun.CustomizeSettingDlg.BannerFile, "/c/b.gif");
  EXPECT_EQ(testRun.CustomizeSettingDlg.TxtFile, "/c/r.txt");
  EXPECT_EQ(testRun.CustomizeSettingDlg.TxtFileDiskSize, 0);
}

// A type is kept only if it is a dot followed by 1 to 15 ASCII letters or digits; 15 letters pass
// and 16 fail. Otherwise the result is empty, so separators, spaces, dashes and non-ASCII bytes
// never pass through.
TEST(Manifest, StoredFileTypesMustBeADotAndLettersOrDigits) {
  struct Case {
    const char* type;
    const char* expected;
  };
  const Case cases[] = {
      {".jpg", ".jpg"}, {".JPEG", ".JPEG"}, {".mp3", ".mp3"}, {".abcdefghijklmno", ".abcdefghijklmno"},
      {"", ""}, {".", ""}, {"jpg", ""}, {".abcdefghijklmnop", ""}, {"/../x", ""}, {"\\..\\x", ""},
      {".jp g", ""}, {".j-g", ""}, {".\xC3\xA9", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(SafeStoredFileType(c.type, "FileType"), c.expected) << c.type;
}

// Each key is the word, the decimal number and the suffix joined; an empty suffix gives the bare
// path key.
TEST(Manifest, KeyNamesJoinWordNumberAndSuffix) {
  EXPECT_EQ(PictureKey(7, "SceneDuration"), "File7SceneDuration");
  EXPECT_EQ(PictureKey(0, ""), "File0");
  EXPECT_EQ(PictureSoundKey(12, "DiskSize"), "FileSound12DiskSize");
  EXPECT_EQ(MusicKey(3, "Type"), "Music3Type");
}

}  // namespace
}  // namespace morvale
