// The settings dialog of the Windows build under wine64, answered by morvale-test-host in the
// display control panel's place: it opens on the package's texts and settings, OK writes the
// viewer's eight settings to %APPDATA%\MorvaleSaver in their order, and Cancel, Esc and the
// close button write nothing; with /c:HWND the host's window is its owner while it is open.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "integration/WineRun.h"
#include "support/BmpWriter.h"
#include "support/ScratchDirectory.h"

namespace morvale::test {
namespace {

namespace fs = std::filesystem;

class WindowsDialog : public ::testing::Test {
 protected:
  explicit WindowsDialog(WineArch arch = WineArch::X86_64) : arch_(arch) {}
  void SetUp() override {
    std::string why;
    auto found = WineRun::FromEnvironment(why, arch_);
    if (!found) GTEST_SKIP() << why;
    wine = *found;
    WriteSolidBmp(src / "banner.bmp", 415, 63, 0x3366CC);
    src.Write("readme.txt", "Harbour Lights readme.\r\nSecond line of the readme.\r\n");
    src.Write("show.ini",
              "[Identify]\nId=harbour-2\n[Transition]\nTransitionStep=7\n[ExitOption]\nExitOnKeyPress=0\n"
              "[CustomizeSettingDlg]\nScreensaverName=Harbour Lights\nAuthor=Ana Lima\n"
              "Company=Quay Pictures Ltd.\nwebsite=https://example.org/\nBannerFile=banner.bmp\n"
              "TxtFile=readme.txt\n");
    const std::string command = std::string(MORVALE_BIN_DIR) + "/morvale-pack build " + (src / "show.ini") + " " +
                                saver + " --allow-empty --player " + wine.buildDir + "/morvalesaver.scr >/dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0);
    settingsFile = wine.SettingsDirectory() + "/screensaverusersettingHarbour.ini";
    std::error_code ec;
    fs::remove(settingsFile, ec);
  }

  std::vector<std::string> Answer(const std::string& mode, std::vector<std::string> steps) {
    steps.insert(steps.begin(), {"dialog", WinePath(saver) + " " + mode});
    return wine.Host(steps, src / "host.log");
  }
  std::string Log() const { return ReadFileText(src / "host.log"); }

  WineArch arch_;
  WineRun wine;
  ScratchDirectory src;
  const std::string saver = src / "Harbour.scr";
  std::string settingsFile;
};

// What both builds must do alike, the i686 one (to ship) run emulated through the 32-bit route.
class WindowsDialogBoth : public WindowsDialog, public ::testing::WithParamInterface<WineArch> {
 protected:
  WindowsDialogBoth() : WindowsDialog(GetParam()) {}
};

bool Has(const std::vector<std::string>& lines, const std::string& line) {
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

TEST_F(WindowsDialog, OpensOnThePackageAndOkWritesTheEightSettingsInOrder) {
  const std::vector<std::string> lines =
      Answer("/c", {"texts", "set:Mouse Move Event=0", "set:Show background Image=0", "track:9", "press:OK"});
  ASSERT_EQ(HostValue(lines, "exit"), "0") << Log();

  // Every text of the dialog, the package's among them, and the package's settings.
  for (const char* line : {
           "control dialog - Screensaver Setting",
           "control SysTabControl32 - 3 tabs",
           "control Button - Display",
           "control Button 1 Show Image Captions",
           "control Button 1 Show background Image",
           "control Button 1 Play background music",
           "control Button 1 Show Transition Effects",
           "control Button - Transition Speed",
           "control Static - Lowest",
           "control msctls_trackbar32 7 ",
           "control Static - Fastest",
           "control Button - Screensaver Exit Conditions",
           "control Button 1 Mouse Move Event",
           "control Button 0 Keyboard button press",
           "control Button 1 Mouse Button Click",
           "control Static - Note: You can end the screensaver whenever press \"Esc\" keyboard button.",
           "control Static - Harbour Lights",
           "control Button - Author Inforamtion",
           "control Static - Ana Lima",
           "control Static - Quay Pictures Ltd.",
           "control Button - Web Site",
           "control Edit - Harbour Lights readme.\\nSecond line of the readme.",
           "control Button - OK",
           "control Button - Cancel",
       })
    EXPECT_TRUE(Has(lines, line)) << line << "\n" << Log();

  // A Windows profile file: every line ends with CR LF.
  EXPECT_EQ(ReadFileText(settingsFile),
            "[Identify]\r\nId=harbour-2\r\n"
            "[UserSetting]\r\nUserShowCaption=1\r\nUserShowBackground=0\r\nUserPlayMusic=1\r\n"
            "UserShowTransition=1\r\nTransitionStep=9\r\n"
            "[ExitOption]\r\nExitOnMouseMove=0\r\nExitOnMouseClick=1\r\nExitOnKeyPress=0\r\n");
}

TEST_F(WindowsDialog, CancelEscAndTheCloseButtonWriteNothing) {
  fs::create_directories(wine.SettingsDirectory());
  const std::string stored =
      "[Identify]\r\nId=harbour-2\r\n[UserSetting]\r\nUserPlayMusic=0\r\nTransitionStep=4\r\n";
  for (const char* ending : {"press:Cancel", "key:esc", "close"}) {
    WriteFileText(settingsFile, stored);
    // The first with the host's window as the owner, as the control panel starts it.
    const std::string mode = ending == std::string("press:Cancel") ? "/c:{owner}" : "/c";
    const std::vector<std::string> lines =
        Answer(mode, {"set:Play background music=1", "set:Mouse Button Click=0", "track:10", ending});
    EXPECT_EQ(HostValue(lines, "exit"), "0") << ending << "\n" << Log();
    EXPECT_EQ(ReadFileText(settingsFile), stored) << ending;
    if (mode == "/c:{owner}") {
      EXPECT_EQ(HostValue(lines, "owned"), "1") << Log();
      EXPECT_EQ(HostValue(lines, "owner-disabled"), "1") << Log();
      EXPECT_EQ(HostValue(lines, "owner-enabled-after"), "1") << Log();
    }
  }
}

// A settings file Windows marks read-only (no write permission under Wine): OK cannot save, so
// the dialog stays open and says why inside itself; Cancel then ends it.
TEST_F(WindowsDialog, AFailedSaveKeepsTheDialogOpenWithTheReason) {
  fs::create_directories(wine.SettingsDirectory());
  const std::string stored = "[Identify]\r\nId=harbour-2\r\n";
  WriteFileText(settingsFile, stored);
  fs::permissions(settingsFile, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  const std::vector<std::string> lines = Answer("/c", {"set:Play background music=0", "press:OK", "texts", "press:Cancel"});
  fs::permissions(settingsFile, fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(HostValue(lines, "exit"), "0") << Log();
  EXPECT_EQ(ReadFileText(settingsFile), stored);
  bool reasonShown = false;
  for (const std::string& line : lines)
    reasonShown |= line.rfind("control Edit - ", 0) == 0 && line.find("screensaverusersettingHarbour.ini") != std::string::npos;
  EXPECT_TRUE(reasonShown) << Log();
}

// A screen saver cut short (its trailer lost): the bar says once, in the show's words, that it
// holds no package, and the settings and OK stay disabled, so nothing is written.
TEST_P(WindowsDialogBoth, APackageCutShortIsOneWholeMessageAndOkDisabled) {
  fs::resize_file(saver, fs::file_size(saver) - 3);
  const std::vector<std::string> lines = Answer("/c", {"texts", "press:OK", "press:Cancel"});
  EXPECT_EQ(HostValue(lines, "exit"), "0") << Log();
  const std::string said = " holds no screen saver package.";
  int messages = 0;
  for (const std::string& line : lines)
    if (line.rfind("control Edit - ", 0) == 0 && line.find(said) != std::string::npos) {
      ++messages;
      EXPECT_EQ(line.substr(line.size() - said.size() - 11), "Harbour.scr" + said) << line;
      EXPECT_EQ(line.find(said), line.rfind(said)) << line;
    }
  EXPECT_EQ(messages, 1) << Log();
  for (const char* control : {"OK", "Show Image Captions", "Mouse Move Event"})
    EXPECT_TRUE(Has(lines, std::string("disabled ") + control)) << control << "\n" << Log();
  EXPECT_FALSE(Has(lines, "disabled Cancel")) << Log();
  EXPECT_FALSE(fs::exists(settingsFile));
}

INSTANTIATE_TEST_SUITE_P(Windows64, WindowsDialogBoth, ::testing::Values(WineArch::X86_64),
                         [](const auto& info) { return std::string(ArchName(info.param)); });
INSTANTIATE_TEST_SUITE_P(Windows32, WindowsDialogBoth, ::testing::Values(WineArch::I686),
                         [](const auto& info) { return std::string(ArchName(info.param)); });

}  // namespace
}  // namespace morvale::test
