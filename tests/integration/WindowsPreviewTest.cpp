// The preview of the Windows build under wine64, in a window of morvale-test-host as the
// display control panel hands one over: a disabled child window of the host's area and size,
// the end with exit code 0 when the host destroys the area, and no scratch file left behind.
// (Wine draws no child window of another process, so the picture itself is checked in process,
// in tests/win32/PreviewWindowTest.cpp.)
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "integration/WineRun.h"
#include "support/BmpWriter.h"
#include "support/ScratchDirectory.h"

namespace morvale::test {
namespace {

TEST(WindowsPreview, AChildOfTheHostsAreaUntilTheHostDestroysIt) {
  std::string why;
  const std::optional<WineRun> wine = WineRun::FromEnvironment(why);
  if (!wine) GTEST_SKIP() << why;
  ScratchDirectory src;
  WriteSolidBmp(src / "preview.bmp", 40, 30, 0x2040C0);
  src.Write("show.ini", "[Identify]\nId=preview-test\n[CustomizePreviewDlg]\nPreviewImage=preview.bmp\n");
  const std::string saver = src / "Lagoon.scr";
  const std::string command = std::string(MORVALE_BIN_DIR) + "/morvale-pack build " + (src / "show.ini") + " " +
                              saver + " --allow-empty --player " + wine->buildDir + "/morvalesaver.scr >/dev/null";
  ASSERT_EQ(std::system(command.c_str()), 0);
  const std::vector<std::string> tempBefore = FilesBelow(wine->TempDirectory());

  const std::vector<std::string> lines =
      wine->Host({"preview", "200", "150", WinePath(saver) + " /p {parent}"}, src / "host.log");
  const std::string log = ReadFileText(src / "host.log");
  EXPECT_EQ(HostValue(lines, "title"), "MorvaleSaver") << log;
  EXPECT_EQ(HostValue(lines, "style"), std::to_string(0x40000000 | 0x10000000 | 0x08000000))  // child, visible, disabled
      << log;
  EXPECT_EQ(HostValue(lines, "size"), "200 150") << log;
  EXPECT_EQ(HostValue(lines, "exit"), "0") << log;
  EXPECT_EQ(FilesBelow(wine->TempDirectory()), tempBefore);
}

}  // namespace
}  // namespace morvale::test
