// What `build` makes of a source: every problem at once, gaps closed, and the manifest the
// player reads.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "package/Manifest.h"
#include "support/DecoderChecks.h"
#include "support/ImageFixtures.h"
#include "support/PngWebpFixtures.h"
#include "support/ScratchDirectory.h"
#include "tools/FindingTexts.h"
#include "authoring/BuildPlan.h"

namespace morvale::pack {
namespace {

// Each test gets a scratch directory holding two good JPEGs, a PNG under a .jpg name, a JPEG cut
// in half, an empty file and a five-byte song.mp3.
class BuildPlanTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::WriteFile(dir / "a.jpg", test::EncodeJpeg(test::Blocks(16, 12)));
    test::WriteFile(dir / "b.jpg", test::EncodeJpeg(test::Blocks(12, 16)));
    // The .jpg name lets the manifest checks show that build stores a picture by what its bytes
    // are, giving FileType .png.
    const test::Bytes png = test::EncodePng({4, 3, 2, 8, false, {}, {}, [](int, int) { return std::array<std::uint16_t, 4>{7, 8, 9}; }});
    test::WriteFile(dir / "png named.jpg", png);
    const test::Bytes jpeg = test::EncodeJpeg(test::Blocks(16, 12));
    // Half a JPEG starts correctly, but the decoder runs out of data, which build reports as a
    // picture it cannot load.
    test::WriteFile(dir / "cut.jpg", test::Bytes(jpeg.begin(), jpeg.begin() + std::ptrdiff_t(jpeg.size() / 2)));
    test::WriteFile(dir / "empty.jpg", {});
    // The five bytes "music" are never treated as sound here; their count is what the manifest's
    // music Size must show.
    dir.Write("song.mp3", "music");
  }
  // Plans the parsed source against the scratch directory; in the {false, true} options used
  // below, the second field is what the messages call --skip-unreadable.
  BuildPlan Plan(const std::string& text, BuildOptions options = {}) { return PlanBuild(ProfileText(text), dir.Path(), options); }

  test::ScratchDirectory dir;
};

// Removing a picture's line is enough: the rest close up, each with its own keys.
TEST_F(BuildPlanTest, GapsCloseUpAndTheManifestStaysDense) {
  // ImageCount=9 and MusicCount=4 overstate what is named: only File0, File1, File5 and Music3
  // exist, and they come out as pictures 0, 1 and 2 and music 0.
  const BuildPlan plan = Plan(
      "[Picture]\nImageCount=9\n[Pictures]\n"
      "File0=a.jpg\nFile0Caption=first\n"
      "File1=png named.jpg\nFile1SceneDuration=7\nFile1Sound=song.mp3\n"
      "File5=b.jpg\nFile5Caption=third\nFile5TransitionMode=118\n"
      "[Music]\nMusicCount=4\n[Musics]\nMusic3=song.mp3\n");
  EXPECT_EQ(Texts(plan.findings.errors), "");
  EXPECT_EQ(Texts(plan.findings.warnings), "");
  // Reading the manifest back as the player does checks what the player gets rather than the exact
  // text.
  const Manifest m = ReadManifest(ProfileText(plan.manifest), ManifestKind::Package);
  ASSERT_EQ(m.Picture.ImageCount, 3);
  EXPECT_EQ(m.Pictures[0].Caption, "first");
  EXPECT_EQ(m.Pictures[1].SceneDuration, 7);
  EXPECT_EQ(m.Pictures[1].FileType, ".png");  // stored as what it is
  EXPECT_GT(m.Pictures[1].FileSoundDiskSize, 0);
  EXPECT_EQ(m.Pictures[2].Caption, "third");
  EXPECT_EQ(m.Pictures[2].TransitionMode, 118);
  EXPECT_EQ(m.Pictures[2].FileType, ".jpg");
  EXPECT_EQ(m.Music.MusicCount, 1);
  EXPECT_EQ(m.Musics[0].Size, 5);
  // Reading order: music, then each picture with its sound.
  ASSERT_EQ(plan.files.size(), 5u);
  EXPECT_EQ(plan.files[0].path, dir.Native("song.mp3"));
  EXPECT_EQ(plan.files[1].path, dir.Native("a.jpg"));
  EXPECT_EQ(plan.files[2].path, dir.Native("png named.jpg"));
  EXPECT_EQ(plan.files[3].path, dir.Native("song.mp3"));
  EXPECT_EQ(plan.files[4].path, dir.Native("b.jpg"));
  // None of the source's old numbering survives in the manifest.
  EXPECT_EQ(plan.manifest.find("File5"), std::string::npos) << plan.manifest;
}

TEST_F(BuildPlanTest, EveryProblemInOneRunEachWithItsLine) {
  // The trailing comments number the source lines that the expected messages cite.
  const std::string source =
      "[Picture]\nImageCount=5\n[Pictures]\n"  // 1-3
      "File0=a.jpg\nFile1=cut.jpg\nFile2=missing.jpg\nFile3=empty.jpg\nFile4=b.jpg\n"  // 4-8
      "File4SceneDuration=-5\n[CustomizeSettingDlg]\nBannerFile=song.mp3\n";           // 9-11
  const BuildPlan plan = Plan(source);
  const std::string errors = Texts(plan.findings.errors);
  for (const std::string& expected : std::vector<std::string>{
           "9: File4SceneDuration: \"-5\" is not 1 to 86400\n",
        "5: File1=cut.jpg: cannot load picture: Premature end of JPEG file; the show would skip it (--skip-unreadable leaves it out)\n",
        "6: File2=missing.jpg: no such file (" + dir.Native("missing.jpg") + ")\n",
        "7: File3=empty.jpg: the file is empty; a stored file needs at least one byte\n"})
    EXPECT_NE(errors.find(expected), std::string::npos) << expected << "in\n" << errors;
  // Exactly four: a.jpg and b.jpg add no error, and a sound file given as BannerFile is only a
  // warning.
  EXPECT_EQ(plan.findings.errors.size(), 4u) << errors;
  EXPECT_NE(Texts(plan.findings.warnings).find("11: BannerFile=song.mp3: cannot load picture"), std::string::npos);

  // --skip-unreadable leaves the picture that does not decode out, with a warning; missing and
  // empty files stay errors.
  const BuildPlan skipped = Plan("[Picture]\nImageCount=3\n[Pictures]\nFile0=a.jpg\nFile1=cut.jpg\nFile1Caption=x\nFile2=b.jpg\n",
                                 {false, true});
  EXPECT_EQ(Texts(skipped.findings.errors), "");
  EXPECT_NE(Texts(skipped.findings.warnings).find("5: File1=cut.jpg: cannot load picture"), std::string::npos);
  const Manifest m = ReadManifest(ProfileText(skipped.manifest), ManifestKind::Package);
  ASSERT_EQ(m.Picture.ImageCount, 2);
  // With cut.jpg left out, b.jpg moves up to picture 1 with its own file size.
  EXPECT_EQ(m.Pictures[1].FileDiskSize, std::int32_t(std::filesystem::file_size(dir / "b.jpg")));
  // File1Caption=x belonged to the left-out picture, so it does not pass on to b.jpg.
  EXPECT_EQ(m.Pictures[1].Caption, "");
  EXPECT_EQ(Texts(Plan("[Picture]\nImageCount=1\n[Pictures]\nFile0=cut.jpg\n", {false, true}).findings.errors),
            "2: every picture was left out; the screen saver would show none\n");
}

// A source as earlier versions of morvale-pack took it gives the manifest they wrote.
TEST_F(BuildPlanTest, ADenseSourceGivesTheSameManifestAsBefore) {
  // A source without gaps must give the manifest byte for byte: CRLF line ends, written keys in
  // source order, and no File0= or File1= lines. The derived DiskSize and Type keys follow all the
  // written keys of the section.
  const BuildPlan plan = Plan(
      "[Identify]\nId=x-1\n[Picture]\nImageCount=2\nShowImageRandomly=0\n[Pictures]\nFile0=a.jpg\nFile0Caption=Sea\n"
      "File1=b.jpg\nFile1TransitionMode=118\n[Transition]\n5=0\nTransitionStep=3\n");
  EXPECT_EQ(plan.manifest,
            "[Identify]\r\nId=x-1\r\n[Picture]\r\nImageCount=2\r\nShowImageRandomly=0\r\n[Pictures]\r\n"
            "File0Caption=Sea\r\nFile1TransitionMode=118\r\nFile0DiskSize=" +
                std::to_string(std::filesystem::file_size(dir / "a.jpg")) + "\r\nFile0Type=.jpg\r\nFile1DiskSize=" +
                std::to_string(std::filesystem::file_size(dir / "b.jpg")) +
                "\r\nFile1Type=.jpg\r\n[Transition]\r\n5=0\r\nTransitionStep=3\r\n");
}

}  // namespace
}  // namespace morvale::pack
