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

class WindowsPreview : public ::testing::Test {
 protected:
  explicit WindowsPreview(WineArch arch = WineArch::X86_64) : arch_(arch) {}
  void SetUp() override {
    std::string why;
    std::optional<WineRun> found = WineRun::FromEnvironment(why, arch_);
    if (!found) GTEST_SKIP() << why;
    wine = *found;
    WriteSolidBmp(src / "preview.bmp", 40, 30, 0x2040C0);
    src.Write("show.ini", "[Identify]\nId=preview-test\n[CustomizePreviewDlg]\nPreviewImage=preview.bmp\n");
    const std::string command = std::string(MORVALE_BIN_DIR) + "/morvale-pack build " + (src / "show.ini") + " " +
                                saver + " --allow-empty --player " + wine.buildDir + "/morvalesaver.scr >/dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0);
  }

  WineArch arch_;
  WineRun wine;
  ScratchDirectory src;
  std::string saver = src / "Lagoon.scr";
};

// What both builds must do alike, the i686 one (to ship) run emulated through the 32-bit route.
class WindowsPreviewBoth : public WindowsPreview, public ::testing::WithParamInterface<WineArch> {
 protected:
  WindowsPreviewBoth() : WindowsPreview(GetParam()) {}
};

TEST_F(WindowsPreview, AChildOfTheHostsAreaUntilTheHostDestroysIt) {
  const std::vector<std::string> tempBefore = FilesBelow(wine.TempDirectory());
  const std::vector<std::string> lines =
      wine.Host({"preview", "200", "150", WinePath(saver) + " /p {parent}"}, src / "host.log");
  const std::string log = ReadFileText(src / "host.log");
  EXPECT_EQ(HostValue(lines, "title"), "MorvaleSaver") << log;
  EXPECT_EQ(HostValue(lines, "style"), std::to_string(0x40000000 | 0x10000000 | 0x08000000))  // child, visible, disabled
      << log;
  EXPECT_EQ(HostValue(lines, "size"), "200 150") << log;
  EXPECT_EQ(HostValue(lines, "exit"), "0") << log;
  EXPECT_EQ(FilesBelow(wine.TempDirectory()), tempBefore);
}

// A host that ends without destroying its windows (a crash, a kill) takes the preview along
// within a second.
TEST_P(WindowsPreviewBoth, EndsWithinASecondWhenTheHostProcessEnds) {
  const std::vector<std::string> lines =
      wine.Host({"preview-orphan", "200", "150", WinePath(saver) + " /p {parent}"}, src / "host.log");
  const std::optional<std::string> pid = HostValue(lines, "pid");
  ASSERT_TRUE(pid.has_value()) << ReadFileText(src / "host.log");
  const std::vector<std::string> waited = wine.Host({"wait-process", *pid, "5000"}, src / "wait.log");
  const std::string log = ReadFileText(src / "wait.log");
  ASSERT_TRUE(HostValue(waited, "gone-ms").has_value()) << log;
  EXPECT_LE(std::stol(*HostValue(waited, "gone-ms")), 1000) << log;
  EXPECT_NE(HostValue(waited, "exit"), "-1") << log;
  EXPECT_NE(HostValue(waited, "exit"), "1") << log;  // the preview's own failure
}

INSTANTIATE_TEST_SUITE_P(Windows64, WindowsPreviewBoth, ::testing::Values(WineArch::X86_64),
                         [](const auto& info) { return std::string(ArchName(info.param)); });
INSTANTIATE_TEST_SUITE_P(Windows32, WindowsPreviewBoth, ::testing::Values(WineArch::I686),
                         [](const auto& info) { return std::string(ArchName(info.param)); });

}  // namespace
}  // namespace morvale::test
