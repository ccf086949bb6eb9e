/*
 * Checks LayOutPackage, which places each stored file of a Package manifest backwards from the
 * manifest's start offset. It works in a fixed role order, giving each file an offset, a size, the
 * key that gave the size and a work path built from number and checked type. A negative size or
 * one that reaches before byte 0 throws a PackageError that names the key. LayoutExtent::Customize
 * stops after the dialog's files, so later damage is never looked at. FindStoredFile looks up an
 * entry by role and, optionally, number.
 */
#include <string>

#include <gtest/gtest.h>

#include "package/PackageLayout.h"
#include "package/PackageReader.h"
#include "platform/IniFile.h"

namespace morvale {
namespace {

// Package kind, because only that kind reads the DiskSize and Type keys the layout needs.
Manifest Package(const std::string& text) {
  return ReadManifest(ProfileText(text), ManifestKind::Package);
}

// One expected entry: the layout's role, number, start offset, size and relative work path.
struct Expected {
  StoredFileRole role;
  int number;
  std::int64_t offset;
  std::int32_t size;
  const char* workPath;
};

// The lengths must match before the loop indexes both vectors; offset and size failures print the
// SizeKey to show which stored file is out of place.
void ExpectLayout(const std::vector<StoredFile>& files, const std::vector<Expected>& expected) {
  ASSERT_EQ(files.size(), expected.size());
  for (std::size_t i = 0; i < files.size(); ++i) {
    EXPECT_EQ(files[i].Role, expected[i].role) << i;
    EXPECT_EQ(files[i].Number, expected[i].number) << i;
    EXPECT_EQ(files[i].Offset, expected[i].offset) << files[i].SizeKey;
    EXPECT_EQ(files[i].Size, expected[i].size) << files[i].SizeKey;
    EXPECT_EQ(files[i].WorkPath, expected[i].workPath) << files[i].SizeKey;
  }
}

// From start 1000 each file ends where the one before it begins: picture 0 takes 990..1000,
// picture 1 of 20 takes 970, and picture 2 of 30 takes 940.
TEST(PackageLayout, ThreePicturesAndNothingElseStartRightBeforeTheManifest) {
  Manifest m = Package(
      "[Picture]\nImageCount=3\n[Pictures]\n"
      "File0DiskSize=10\nFile0Type=.jpg\nFile1DiskSize=20\nFile1Type=.gif\nFile2DiskSize=30\nFile2Type=.jpg\n");
  ExpectLayout(LayOutPackage(m, 1000, LayoutExtent::Everything),
               {{StoredFileRole::Picture, 0, 990, 10, "pictures/Picture0.jpg"},
                {StoredFileRole::Picture, 1, 970, 20, "pictures/Picture1.gif"},
                {StoredFileRole::Picture, 2, 940, 30, "pictures/Picture2.jpg"}});
}

// Role order is preview, banner, readme, music by number, background, splash, then each picture
// followed by its sound. From 100: 99, 97, 94, 90, 85, 79, 72, 64, 55, 45. The three dialog files
// get no work path.
TEST(PackageLayout, EveryKindOfStoredFileInItsOrder) {
  Manifest m = Package(
      "[CustomizePreviewDlg]\nPreviewImageDiskSize=1\nPreviewImageType=.jpg\n"
      "[CustomizeSettingDlg]\nBannerFileDiskSize=2\nBannerFileType=.gif\nTxtFileDiskSize=3\n"
      "[Music]\nMusicCount=2\n[Musics]\nMusic1Size=4\nMusic1Type=.mp3\nMusic2Size=5\nMusic2Type=.wav\n"
      "[Background]\nBackgroundMod=2\nBackgroundImageDiskSize=6\nBackgroundImageType=.jpg\n"
      "[Splash]\nSplashDiskSize=7\nSplashScreenImageType=.gif\n"
      "[Picture]\nImageCount=2\n[Pictures]\n"
      "File0DiskSize=8\nFile0Type=.jpg\nFileSound0DiskSize=9\nFileSound0Type=.wav\n"
      "File1DiskSize=10\nFile1Type=.jpg\n");
  ExpectLayout(LayOutPackage(m, 100, LayoutExtent::Everything),
               {{StoredFileRole::PreviewImage, 0, 99, 1, ""},
                {StoredFileRole::BannerImage, 0, 97, 2, ""},
                {StoredFileRole::ReadmeText, 0, 94, 3, ""},
                {StoredFileRole::Music, 1, 90, 4, "musics/Music1.mp3"},
                {StoredFileRole::Music, 2, 85, 5, "musics/Music2.wav"},
                {StoredFileRole::BackgroundImage, 0, 79, 6, "background/background.jpg"},
                {StoredFileRole::SplashImage, 0, 72, 7, "splash/splash.gif"},
                {StoredFileRole::Picture, 0, 64, 8, "pictures/Picture0.jpg"},
                {StoredFileRole::PictureSound, 0, 55, 9, "pictures/PictureSound0.wav"},
                {StoredFileRole::Picture, 1, 45, 10, "pictures/Picture1.jpg"}});
  // The settings dialog and the preview stop after the readme.
  EXPECT_EQ(LayOutPackage(m, 100, LayoutExtent::Customize).size(), 3u);
}

// Music files keep their own numbers when lower numbers are named by no key.
TEST(PackageLayout, AMusicFileKeepsItsNumberPastUnnamedOnes) {
  // Music 3 is placed before 2147483647 because entries follow number order. It takes 98..100 and
  // the far one takes 97..98.
  Manifest m = Package(
      "[Music]\nMusicCount=2147483647\n[Musics]\nMusic2147483647Size=1\nMusic2147483647Type=.ogg\n"
      "Music3Size=2\nMusic3Type=.mp3\n");
  ExpectLayout(LayOutPackage(m, 100, LayoutExtent::Everything),
               {{StoredFileRole::Music, 3, 98, 2, "musics/Music3.mp3"},
                {StoredFileRole::Music, 2147483647, 97, 1, "musics/Music2147483647.ogg"}});
}

// With BackgroundMod=1 the 600-byte background is left out; counted, it would reach before byte 0
// of a 100-byte start. Here music 1 takes 96..100 and the splash 89..96.
TEST(PackageLayout, ABackgroundSizeCountsOnlyWithBackgroundMod2) {
  Manifest m = Package(
      "[Music]\nMusicCount=1\n[Musics]\nMusic1Size=4\nMusic1Type=.mp3\n"
      "[Background]\nBackgroundMod=1\nBackgroundImageDiskSize=600\nBackgroundImageType=.jpg\n"
      "[Splash]\nSplashDiskSize=7\nSplashScreenImageType=.jpg\n");
  std::vector<StoredFile> files = LayOutPackage(m, 100, LayoutExtent::Everything);
  ASSERT_EQ(files.size(), 2u);
  EXPECT_EQ(files[1].Role, StoredFileRole::SplashImage);
  EXPECT_EQ(files[1].Offset + files[1].Size, files[0].Offset);  // ends where music 1 begins
}

TEST(PackageLayout, ABadSizeNamesItsKey) {
  struct Case {
    const char* manifest;
    std::int64_t manifestStart;
    const char* message;
  };
  // Third case: two 400-byte pictures leave 200 bytes from 1000, so the third passes the start and
  // is the one named. The last case uses a sound size of 2147483647 after a 1-byte picture, so
  // subtracting it must not wrap.
  const Case cases[] = {
      {"[Picture]\nImageCount=8\n[Pictures]\nFile0DiskSize=10\nFile7DiskSize=912345\n", 1000,
       "package is damaged: File7DiskSize 912345 reaches before the start of the file"},
      {"[Picture]\nImageCount=1\n[Pictures]\nFile0DiskSize=-4\n", 1000,
       "package is damaged: File0DiskSize -4 is negative"},
      {"[Picture]\nImageCount=3\n[Pictures]\nFile0DiskSize=400\nFile1DiskSize=400\nFile2DiskSize=400\n", 1000,
       "package is damaged: File2DiskSize 400 reaches before the start of the file"},
      {"[CustomizePreviewDlg]\nPreviewImageDiskSize=2000000000\n", 1000,
       "package is damaged: PreviewImageDiskSize 2000000000 reaches before the start of the file"},
      {"[Music]\nMusicCount=1\n[Musics]\nMusic1Size=-1\n", 1000,
       "package is damaged: Music1Size -1 is negative"},
      {"[Picture]\nImageCount=1\n[Pictures]\nFileSound0DiskSize=2147483647\nFile0DiskSize=1\n", 1000,
       "package is damaged: FileSound0DiskSize 2147483647 reaches before the start of the file"},
  };
  for (const Case& c : cases) {
    // ADD_FAILURE marks the case failed but lets the loop go on to the next case.
    try {
      LayOutPackage(Package(c.manifest), c.manifestStart, LayoutExtent::Everything);
      ADD_FAILURE() << "no error for " << c.message;
    } catch (const PackageError& e) {
      EXPECT_EQ(std::string(e.what()), c.message);
    }
  }
}

// The Customize extent never reaches the pictures, so the negative File0DiskSize raises nothing.
// The banner of 5 sits at 45 from start 50, and the preview, named by no key, is absent.
TEST(PackageLayout, TheDialogReadsItsFilesEvenWhenPicturesAreDamaged) {
  Manifest m = Package(
      "[CustomizeSettingDlg]\nBannerFileDiskSize=5\nBannerFileType=.jpg\n"
      "[Picture]\nImageCount=1\n[Pictures]\nFile0DiskSize=-1\n");
  std::vector<StoredFile> files = LayOutPackage(m, 50, LayoutExtent::Customize);
  const StoredFile* banner = FindStoredFile(files, StoredFileRole::BannerImage);
  ASSERT_NE(banner, nullptr);
  EXPECT_EQ(banner->Offset, 45);
  EXPECT_EQ(FindStoredFile(files, StoredFileRole::PreviewImage), nullptr);
}

// Each rejected type leaves Type empty, so the work path is the bare number with no extension and
// never holds a separator or dot-dot.
TEST(PackageLayout, HostileTypesNeverReachAFileName) {
  for (const char* type : {"/../x", "\\..\\x", ".jp g", "../../etc/passwd", ".abcdefghijklmnop", ".", "jpg", ".j/g"}) {
    Manifest m = Package(std::string("[Picture]\nImageCount=1\n[Pictures]\nFile0DiskSize=3\nFile0Type=") + type + "\n");
    std::vector<StoredFile> files = LayOutPackage(m, 10, LayoutExtent::Everything);
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0].Type, "") << type;
    EXPECT_EQ(files[0].WorkPath, "pictures/Picture0") << type;
  }
  Manifest ok = Package("[Picture]\nImageCount=1\n[Pictures]\nFile0DiskSize=3\nFile0Type=.JPEG\n");
  EXPECT_EQ(LayOutPackage(ok, 10, LayoutExtent::Everything)[0].WorkPath, "pictures/Picture0.JPEG");
}

// Pictures past the 99th lie before picture 98 in the file: a player that reads at most 99
// pictures finds the first 99 exactly where a 10,000-picture reader does.
TEST(PackageLayout, PicturesPastTheNinetyNinthLieWhereAClassicPlayerNeverLooks) {
  // Pictures with number divisible by 3 get a 3-byte sound, so a count n gives n + (n+2)/3 entries
  // and 99 pictures give 33 sounds. Sizes vary as 10 + i % 7 so that an offset error anywhere
  // would show.
  for (const int count : {100, 150, kMaxImageCount}) {
    std::string pictures;
    for (int i = 0; i < count; ++i)
      pictures += PictureKey(i, "DiskSize") + "=" + std::to_string(10 + i % 7) + "\n" +
                  PictureKey(i, "Type") + "=.jpg\n" + (i % 3 == 0 ? PictureSoundKey(i, "DiskSize") + "=3\n" : "");
    const std::int64_t start = 1000000;
    const std::vector<StoredFile> all = LayOutPackage(
        Package("[Picture]\nImageCount=" + std::to_string(count) + "\n[Pictures]\n" + pictures), start,
        LayoutExtent::Everything);
    const std::vector<StoredFile> classic = LayOutPackage(
        Package("[Picture]\nImageCount=99\n[Pictures]\n" + pictures), start, LayoutExtent::Everything);
    ASSERT_EQ(all.size(), std::size_t(count + (count + 2) / 3)) << count;
    ASSERT_EQ(classic.size(), 99u + 33u);
    // The first 132 entries of the full layout must match the 99-picture layout in both offset and
    // key.
    for (std::size_t i = 0; i < classic.size(); ++i) {
      EXPECT_EQ(all[i].Offset, classic[i].Offset) << all[i].SizeKey;
      EXPECT_EQ(all[i].SizeKey, classic[i].SizeKey);
    }
    // The first entry past the 99-picture ones lies below the lowest offset such a layout uses.
    EXPECT_LT(all[classic.size()].Offset, classic.back().Offset);
    const StoredFile* last = FindStoredFile(all, StoredFileRole::Picture, count - 1);
    ASSERT_NE(last, nullptr) << count;
    EXPECT_EQ(last->SizeKey, PictureKey(count - 1, "DiskSize"));
  }
}

// A count far beyond the files the package holds is a damaged package, named by its key.
TEST(PackageLayout, MorePicturesClaimedThanTheFileHoldsNamesTheKey) {
  // 200 pictures of 10 bytes from start 1500: numbers 0 to 149 fill the 1500 bytes exactly down to
  // 0, so File150 is the first that reaches before the start.
  std::string pictures;
  for (int i = 0; i < 200; ++i) pictures += PictureKey(i, "DiskSize") + "=10\n";
  try {
    LayOutPackage(Package("[Picture]\nImageCount=200\n[Pictures]\n" + pictures), 1500,
                  LayoutExtent::Everything);
    FAIL() << "no error";
  } catch (const PackageError& e) {
    EXPECT_EQ(std::string(e.what()), "package is damaged: File150DiskSize 10 reaches before the start of the file");
  }
}

}  // namespace
}  // namespace morvale
