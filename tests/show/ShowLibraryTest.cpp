// Shows of many pictures decoded straight from their package, on virtual time: the orders over a
// thousand pictures, sounds put out when their picture comes, and a package that changes under
// the running show.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/FileSystem.h"
#include "show/ShowFixture.h"

namespace morvale::test {
namespace {

class Library : public ShowTest {
 protected:
  // Distinct for every picture of a large library.
  static TColor ColourOf(int i) { return RGB(i % 250 + 1, i / 250 + 1, 99); }
  static int IndexOf(TColor c) { return (GreenOf(c) - 1) * 250 + RedOf(c) - 1; }

  // A package of count 2 x 2 pictures, picture i of ColourOf(i), shown at once for a second
  // each; picture i has a sound "sound i" where withSound says so.
  std::string LibraryPackage(int count, bool random, const std::function<bool(int)>& withSound = {}) {
    PackageBuilder package;
    std::string manifest = "[Picture]\nShowImageRandomly=" + std::string(random ? "1" : "0") +
                           "\nImageCount=" + std::to_string(count) + "\n[Pictures]\n";
    for (int i = 0; i < count; ++i) {
      const std::string n = std::to_string(i);
      const std::string picture = ReadFileText(WriteSolidBmp(dir / "p.bmp", 2, 2, ColourOf(i)));
      package.Store(picture);
      manifest += "File" + n + "Type=.bmp\nFile" + n + "DiskSize=" + std::to_string(picture.size()) +
                  "\nFile" + n + "TransitionMode=-2\nFile" + n + "SceneDuration=1\n";
      if (withSound && withSound(i)) {
        const std::string tune = "sound " + n;
        package.Store(tune);
        manifest += "FileSound" + n + "Type=.wav\nFileSound" + n + "DiskSize=" + std::to_string(tune.size()) + "\n";
      }
    }
    const std::string path = dir / "library";
    package.Write(path, manifest);
    return path;
  }

  std::vector<int> ShownPictures() const {
    std::vector<int> shown;
    for (const TColor c : CentresOfTransitions()) shown.push_back(IndexOf(c));
    return shown;
  }

  // The first scene comes 2.1 s after the start (no splash picture), the rest a second apart.
  void RunScenes(int scenes) { loop.AdvanceBy(2100 + std::int64_t(scenes - 1) * 1000 - loop.NowMs()); }
};

TEST_F(Library, AThousandPicturesInRandomOrderEachComeOncePerRound) {
  constexpr int kCount = 1000;
  StartPackage(LibraryPackage(kCount, true));
  ASSERT_EQ(form->StartupError(), "");
  EXPECT_EQ(form->Model().ImageCount, kCount);
  RunScenes(2 * kCount);
  const std::vector<int> shown = ShownPictures();
  ASSERT_EQ(shown.size(), std::size_t(2 * kCount));
  for (int round = 0; round < 2; ++round) {
    std::vector<int> sorted(shown.begin() + round * kCount, shown.begin() + (round + 1) * kCount);
    std::sort(sorted.begin(), sorted.end());
    for (int i = 0; i < kCount; ++i) ASSERT_EQ(sorted[std::size_t(i)], i) << "round " << round;
  }
  EXPECT_NE(shown[kCount - 1], shown[kCount]);  // never the same picture twice in a row
  // Nothing of the pictures was written out.
  EXPECT_TRUE(DirectoryEntries(form->Model().WorkDirectory + "/pictures").empty());
}

TEST_F(Library, PicturesInTurnGoOnPastTheNinetyNinthAndWrap) {
  StartPackage(LibraryPackage(150, false));
  RunScenes(152);
  std::vector<int> expected;
  for (int i = 0; i < 150; ++i) expected.push_back(i);
  expected.push_back(0);
  expected.push_back(1);
  EXPECT_EQ(ShownPictures(), expected);
}

TEST_F(Library, ASoundIsPutOutWhenItsPictureFirstComes) {
  StartPackage(LibraryPackage(3, false, [](int i) { return i == 1; }));
  const std::string soundFile = form->Model().Pictures[1].SoundFile;
  EXPECT_FALSE(FileExists(soundFile));
  RunScenes(2);  // picture 1's sound starts half a second before the picture
  EXPECT_EQ(sound.PlayedFiles(), std::vector<std::string>{soundFile});
  EXPECT_EQ(ReadFileText(soundFile), "sound 1");
  loop.AdvanceBy(8000 - loop.NowMs());  // picture 1 again, its sound once more from the file there
  EXPECT_EQ(sound.PlayedFiles(), (std::vector<std::string>{soundFile, soundFile}));
  EXPECT_EQ(ShownPictures(), (std::vector<int>{0, 1, 2, 0, 1}));
}

// A package truncated (or otherwise changed) while the show runs: its pictures are skipped as
// damaged ones are, each reported once however often its turn comes, and the show goes on.
TEST_F(Library, APackageChangedWhileTheShowRunsSkipsItsPicturesAndReportsEachOnce) {
  const std::string path = LibraryPackage(3, false, [](int i) { return i == 2; });
  StartPackage(path);
  RunScenes(1);
  ASSERT_EQ(ShownPictures(), std::vector<int>{0});
  std::filesystem::resize_file(path, std::filesystem::file_size(path) / 2);
  ::testing::internal::CaptureStderr();
  loop.AdvanceBy(12000);  // each picture's turn comes several times
  const std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(ShownPictures(), std::vector<int>{0});
  EXPECT_FALSE(form->Closed());
  EXPECT_TRUE(form->ScreenTimer().Enabled());
  for (const char* line : {"picture 0 skipped", "picture 1 skipped", "picture 2 skipped",
                           "sound of picture 2 not played"}) {
    const std::size_t at = err.find(line);
    ASSERT_NE(at, std::string::npos) << line << " in " << err;
    EXPECT_EQ(err.find(line, at + 1), std::string::npos) << line << " twice in " << err;
  }
  EXPECT_NE(err.find("package changed while in use"), std::string::npos) << err;
  EXPECT_TRUE(sound.PlayedFiles().empty());
}

}  // namespace
}  // namespace morvale::test
