// morvale-render, the built program: its frames are the renderer's frames.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/PictureFile.h"
#include "raster/Picture.h"
#include "stage/Composition.h"
#include "stage/FrameRenderer.h"
#include "support/BmpWriter.h"
#include "support/PixelMasks.h"
#include "support/ScratchDirectory.h"

namespace morvale {
namespace {

// Runs the built tool through the shell with its output discarded, and returns its exit status, or
// -1 when the process did not exit normally, such as when a signal ended it.
int RunRender(const std::string& arguments) {
  const std::string command =
      std::string(MORVALE_BIN_DIR) + "/morvale-render " + arguments + " >/dev/null 2>&1";
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class RenderTool : public ::testing::Test {
 protected:
  RenderTool() {
    test::WriteBmpFile(dir / "old.bmp", oldPicture);
    test::WriteBmpFile(dir / "new.bmp", newPicture);
  }

  // NEW or OLD composed as the tool does with --color 102030 on 48x36, centred.
  Bitmap Composed(const Bitmap& picture) {
    const Picture p = Picture::FromBitmap(picture);
    CompositionSettings settings;
    settings.color = RGB(0x10, 0x20, 0x30);
    // The settings hold only a pointer, so p must outlive the ComposeTarget call below.
    settings.picture = &p;
    Bitmap out(48, 36);
    ComposeTarget(out, settings, nullptr);
    return out;
  }

  // Declared before the pictures and the path list, because members are initialised in this order
  // and pictures builds its paths from dir.
  test::ScratchDirectory dir;
  Bitmap oldPicture = testing::PatternBitmap(30, 20, 1);
  Bitmap newPicture = testing::PatternBitmap(40, 30, 2);
  std::string pictures = dir / "old.bmp" + " " + dir / "new.bmp";
};

TEST_F(RenderTool, OneFrameIsTheRenderersFrame) {
  for (int style : {5, 60, 118}) {
    const std::string out = dir / ("frame" + std::to_string(style) + ".bmp");
    ASSERT_EQ(RunRender("--style " + std::to_string(style) +
                        " --progress 40 --size 48x36 --color 102030 " + pictures + " -o " + out),
                        0);
    Bitmap expected;
    // The expected frame comes from the library itself, at progress 40, from both pictures
    // composed as the tool composes them.
    RenderTransitionFrame(style, 40, 4, Composed(oldPicture), Composed(newPicture), expected);
    EXPECT_TRUE(LoadPictureFile(out).Image() == expected) << style;
  }
}

TEST_F(RenderTool, FramesOfAWholeRun) {
  ASSERT_EQ(RunRender("--style 60 --step 25 --size 48x36 " + pictures + " --frames " +
                      dir / "run"),
            0);
  // With step 25 the run covers progress 0, 25, 50, 75 and 100, so five frames are numbered 000 to
  // 004 and no 005 exists.
  for (int i = 0; i <= 4; ++i)
    EXPECT_TRUE(std::filesystem::exists(dir / ("run/frame-00" + std::to_string(i) + ".png"))) << i;
  EXPECT_FALSE(std::filesystem::exists(dir / "run/frame-005.png"));
}

TEST_F(RenderTool, SheetOfAllStyles) {
  ASSERT_EQ(RunRender("--size 32x24 " + pictures + " --sheet " + dir / "sheet.png"), 0);
  // The size only shows that a non-trivial image was written.
  EXPECT_GT(std::filesystem::file_size(dir / "sheet.png"), 1000u);
}

TEST_F(RenderTool, BadArgumentsAndFiles) {
  // Exit code 2 marks bad arguments: an out-of-range style, an unknown option, an unsupported
  // output extension or no output at all. Code 1 marks an unreadable input.
  EXPECT_EQ(RunRender("--style 128 " + pictures + " -o " + dir / "x.png"), 2);
  EXPECT_EQ(RunRender("--bogus " + pictures + " -o " + dir / "x.png"), 2);
  EXPECT_EQ(RunRender(pictures + " -o " + dir / "x.gif"), 2);
  EXPECT_EQ(RunRender(pictures), 2);
  EXPECT_EQ(RunRender(dir / "missing.jpg " + dir / "new.bmp -o " + dir / "x.png"), 1);
  EXPECT_EQ(RunRender("--help"), 0);
}

}  // namespace
}  // namespace morvale
