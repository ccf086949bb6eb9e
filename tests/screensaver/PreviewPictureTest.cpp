/*
 * Tests how the screen-saver preview picture is taken from a package file. The preview image,
 * stored last before the manifest, is decoded as a bitmap or JPEG. A package without a usable
 * image, or no file at all, yields the built-in picture instead. Each fixture test writes the
 * package bytes to a scratch file, points XDG_RUNTIME_DIR at an empty private directory, and
 * requires that directory to stay empty. Two further tests check that stretching fills any target
 * area and that the built-in pictures have their design sizes.
 */
#include "screensaver/PreviewPicture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "screensaver/PreviewBuiltinPicture.h"
#include "settingform/DefaultBanner.h"
#include "support/CustomizePackage.h"

namespace morvale {
namespace {

using test::CustomizeFiles;
using test::MakePackage;
using test::SizeKeys;
using test::SolidBmp;
using test::SolidJpeg;
using test::ScratchDirectory;
using test::WriteFileText;

struct Colour {
  int r, g, b;
};

// Bitmap rows hold three bytes per pixel in blue, green, red order, so the bytes are read back in
// reverse to give red, green, blue.
Colour PixelAt(const Bitmap& b, int x, int y) {
  const std::uint8_t* p = b.Row(y) + 3 * x;
  return {p[2], p[1], p[0]};
}

class PreviewPictureTest : public ::testing::Test {
 protected:
  Bitmap Load(const std::string& packageBytes) {
    WriteFileText(packageFile, packageBytes);
    return LoadPreviewPicture(packageFile);
  }
  Bitmap LoadWithPreview(const std::string& image, const std::string& type) {
    // The files lie as readme, banner, preview, so the image under test is the last stored file,
    // right before the manifest; the 4 by 4 banner only puts bytes in front of it.
    CustomizeFiles files{"readme", SolidBmp(4, 4, 1, 2, 3), image};
    return Load(MakePackage("[Identify]\nId=p\n" + SizeKeys(files, ".bmp", type), files));
  }
  // The private directory stands empty: the preview writes nothing on its way.
  void SetUp() override { std::filesystem::create_directories(scratch); }
  void TearDown() override {
    EXPECT_TRUE(test::EntriesOf(scratch).empty()) << "a file was left in the private directory";
  }

  ScratchDirectory dir;
  std::string packageFile = dir / "Harbour.scr";
  std::string scratch = dir / "scratch/";
  // This must be declared after scratch, because members are built in declaration order and
  // c_str() needs scratch already filled.
  test::ScopedEnv runtime{"XDG_RUNTIME_DIR", scratch.c_str()};
};

TEST_F(PreviewPictureTest, AStoredWindowsBitmapIsTheFirstFileBeforeTheManifest) {
  Bitmap picture = LoadWithPreview(SolidBmp(20, 10, 250, 40, 5), ".bmp");
  ASSERT_EQ(picture.Width(), 20);
  ASSERT_EQ(picture.Height(), 10);
  Colour c = PixelAt(picture, 7, 3);
  // Comparing vectors shows all three channels in a single failure message.
  EXPECT_EQ((std::vector<int>{c.r, c.g, c.b}), (std::vector<int>{250, 40, 5}));
}

TEST_F(PreviewPictureTest, ATypeInCapitalsIsDecodedAsJpeg) {
  Bitmap picture = LoadWithPreview(SolidJpeg(32, 24, 20, 200, 60), ".JPG");
  ASSERT_EQ(picture.Width(), 32);
  Colour c = PixelAt(picture, 16, 12);
  // JPEG is lossy, so each channel may stray by up to 6 from the colour it was encoded from.
  EXPECT_NEAR(c.r, 20, 6);
  EXPECT_NEAR(c.g, 200, 6);
  EXPECT_NEAR(c.b, 60, 6);
}

TEST_F(PreviewPictureTest, WithoutAUsablePreviewImageTheBuiltInPictureIsDrawn) {
  const std::string pngSignature = "\x89PNG\r\n\x1a\n not really more";
  struct Case {
    const char* what;
    std::string package;
  };
  CustomizeFiles none{};
  CustomizeFiles png{"", "", pngSignature};
  CustomizeFiles corrupt{"", "", SolidJpeg(8, 8, 1, 1, 1).substr(0, 40)};
  const Case cases[] = {
      {"no preview image", MakePackage("[Identify]\nId=p\n", none)},
      {"bare player", std::string("player") + std::string(8, '\0')},
      {"a PNG file with its own extension", MakePackage(SizeKeys(png, "", ".png"), png)},
      {"a cut-off JPEG", MakePackage(SizeKeys(corrupt, "", ".jpg"), corrupt)},
      {"a type that could leave the directory", MakePackage(SizeKeys(png, "", "/../../x.bmp"), png)},
      {"a size before the start of the file", MakePackage("[CustomizePreviewDlg]\nPreviewImageDiskSize=5000\n", none)},
      {"a manifest length beyond the file", std::string("ab\x10\x00\x00\x00\x01\x00\x00\x00", 10)},
      {"a file shorter than the trailer", "abc"},
  };
  const Bitmap builtin = MakeBuiltinPreviewPicture();
  // Every case must come out exactly equal to the built-in picture, including those whose sizes or
  // lengths point outside the file.
  for (const Case& c : cases) EXPECT_EQ(Load(c.package), builtin) << c.what;
  EXPECT_EQ(LoadPreviewPicture(dir / "no-such-file"), builtin);
}

TEST(PreviewStretch, ThePictureFillsTheAreaWhateverItsProportions) {
  const Bitmap builtin = MakeBuiltinPreviewPicture();
  EXPECT_EQ(StretchToPreviewArea(builtin, {0, 0, 152, 112}), builtin);

  Bitmap quarters(2, 2);
  const std::uint8_t colours[4] = {10, 80, 160, 240};
  // Pixel i goes to row i / 2 and column i % 2, with all three bytes set: 10 at top left, 80 at
  // top right, 160 at bottom left, 240 at bottom right.
  for (int i = 0; i < 4; ++i) std::fill_n(quarters.Row(i / 2) + 3 * (i % 2), 3, colours[i]);
  Bitmap wide = StretchToPreviewArea(quarters, {0, 0, 300, 40});
  ASSERT_EQ(wide.Width(), 300);
  ASSERT_EQ(wide.Height(), 40);
  struct Probe {
    int x, y, value;
  };
  // Stretched to 300 by 40, each source pixel covers 150 by 20. So x 149, y 19 is still the
  // top-left 10, while x 150 is already the top-right 80.
  for (Probe p : {Probe{0, 0, 10}, Probe{149, 19, 10}, Probe{150, 0, 80}, Probe{299, 19, 80},
                  Probe{0, 20, 160}, Probe{299, 39, 240}})
    EXPECT_EQ(wide.Row(p.y)[3 * p.x], p.value) << p.x << "," << p.y;
}

TEST(BuiltinPictures, HaveTheirDesignSizesAndAreNotBlank) {
  struct Case {
    Bitmap picture;
    int width, height;
  };
  for (const Case& c : {Case{MakeBuiltinPreviewPicture(), 152, 112}, Case{MakeDefaultBanner(), 415, 63}}) {
    ASSERT_EQ(c.picture.Width(), c.width);
    ASSERT_EQ(c.picture.Height(), c.height);
    // some variety: not one flat colour
    EXPECT_NE(c.picture.Row(0)[0], c.picture.Row(c.height / 2)[3 * (c.width / 2)]);
  }
}

}  // namespace
}  // namespace morvale
