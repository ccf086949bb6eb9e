// Configure mode as the display control panel starts it: the real player shows its settings
// dialog, the viewer answers it with the keyboard, and the user settings file tells the result.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "integration/PlayerProcess.h"
#include "platform/IniFile.h"
#include "support/BmpWriter.h"
#include "support/ScratchDirectory.h"

namespace morvale::test {
namespace {

using namespace std::chrono_literals;

std::string Output(const std::string& command) {
  std::string out;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) return out;
  char buffer[256];
  while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, n);
  ::pclose(pipe);
  return out;
}

class ConfigureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs an X server";
    if (Output("command -v xdotool").empty()) GTEST_SKIP() << "needs xdotool";
    BuildSaver("");
  }

  // The screen saver, with customizeKeys added to its section CustomizeSettingDlg.
  void BuildSaver(const std::string& customizeKeys) {
    const std::string ini = src.Write("show.ini",
                                      "[Identify]\nId=harbour-2\n[Transition]\nTransitionStep=7\n"
                                      "[ExitOption]\nExitOnKeyPress=0\n"
                                      "[CustomizeSettingDlg]\nScreensaverName=Harbour Lights\n" +
                                          customizeKeys);
    const std::string command =
        std::string(MORVALE_BIN_DIR) + "/morvale-pack build '" + ini + "' '" + saver + "' --bare --allow-empty >/dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
  }

  // Starts the player with modeArgs (and env added to its environment), its output into log.
  std::unique_ptr<PlayerProcess> StartPlayer(const std::vector<std::string>& modeArgs,
                                             std::map<std::string, std::string> env = {}) {
    std::vector<std::string> args{"--package", saver};
    args.insert(args.end(), modeArgs.begin(), modeArgs.end());
    env["XDG_CONFIG_HOME"] = config.Path();
    return std::make_unique<PlayerProcess>(args, env, log);
  }

  // The player's settings dialog once it is up, or "" when none came.
  std::string DialogWindow(PlayerProcess& player) {
    std::string window;
    PlayerProcess::WaitUntil(
        [&] {
          // by process, since tests running side by side may show dialogs of the same name
          window = Output("xdotool search --onlyvisible --pid " + std::to_string(player.Pid()) +
                          " --name '^Screensaver Setting$' 2>/dev/null | head -n 1");
          return !window.empty() || !player.Running();
        },
        10s);
    EXPECT_FALSE(window.empty()) << "no settings dialog; the player said: " << ReadFileText(log);
    if (!window.empty()) window.pop_back();  // the line end
    return window;
  }

  // Starts the player with modeArgs (and env added to its environment), waits for its dialog
  // and presses key in it; gives the player's exit code.
  int AnswerDialog(const std::vector<std::string>& modeArgs, const std::string& key,
                   std::map<std::string, std::string> env = {}) {
    std::unique_ptr<PlayerProcess> started = StartPlayer(modeArgs, std::move(env));
    PlayerProcess& player = *started;
    const std::string window = DialogWindow(player);
    if (window.empty()) return -1;
    // Keys go to the focused window, and other tests may move the focus at the same time: press
    // again if the dialog is still there.
    for (int attempt = 0; attempt < 3; ++attempt) {
      Output("xdotool windowfocus --sync " + window + " key " + key);
      int code = player.WaitForExit(3s);
      if (code != -1 || !player.Running()) return code;
    }
    return player.WaitForExit();
  }

  std::string Setting(const char* section, const char* key) {
    return IniFile(settingsFile).ReadString(section, key, "<missing>");
  }

  ScratchDirectory src, config, runtime;
  std::string saver = src / "Harbour.scr";
  std::string log = src / "player.log";
  std::string settingsFile = config / "morvalesaver/screensaverusersettingHarbour.ini";
};

// Opening and cancelling leave every file as it was: no settings file appears.
TEST_F(ConfigureTest, EscClosesTheDialogWritingNoFile) {
  EXPECT_EQ(AnswerDialog({"/c:4242"}, "Escape"), 0);
  EXPECT_FALSE(std::filesystem::exists(settingsFile));
  EXPECT_EQ(Setting("Identify", "Id"), "<missing>");
}

// The session ending (SIGTERM, SIGHUP) or Ctrl+C (SIGINT) closes the dialog as Cancel does: exit
// 0, the viewer's settings untouched, no scratch file left.
TEST_F(ConfigureTest, ATerminationSignalClosesTheDialogAsCancelDoes) {
  ::chmod(runtime.Path().c_str(), 0700);
  for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
    std::unique_ptr<PlayerProcess> player = StartPlayer({"/c"}, {{"XDG_RUNTIME_DIR", runtime.Path()}});
    ASSERT_FALSE(DialogWindow(*player).empty()) << signal;
    ASSERT_TRUE(player->Signal(signal));
    EXPECT_EQ(player->WaitForExit(), 0) << "signal " << signal << "; the player said: " << ReadFileText(log);
    EXPECT_EQ(Setting("UserSetting", "TransitionStep"), "<missing>");
    EXPECT_TRUE(std::filesystem::is_empty(runtime.Path())) << "signal " << signal;
  }
}

TEST_F(ConfigureTest, OkWithoutAParameterStoresThePackageDefaultsOverAnotherBuildsFile) {
  std::filesystem::create_directories(config / "morvalesaver");
  WriteFileText(settingsFile, "[Identify]\nId=harbour-1\n[UserSetting]\nUserPlayMusic=0\nTransitionStep=1\n");
  EXPECT_EQ(AnswerDialog({}, "Return"), 0);
  EXPECT_EQ(Setting("Identify", "Id"), "harbour-2");
  struct Expected {
    const char* section;
    const char* key;
    const char* value;
  };
  for (Expected e : {Expected{"UserSetting", "UserShowCaption", "1"}, Expected{"UserSetting", "UserPlayMusic", "1"},
                     Expected{"UserSetting", "TransitionStep", "7"}, Expected{"ExitOption", "ExitOnMouseMove", "1"},
                     Expected{"ExitOption", "ExitOnKeyPress", "0"}})
    EXPECT_EQ(Setting(e.section, e.key), e.value) << e.key;
}

TEST_F(ConfigureTest, APrivateDirectoryThatCannotBeUsedDoesNotKeepTheBannerOrTheSettingsAway) {
  // su keeps the other user's runtime directory; here it is a plain file
  const std::string runtime = src.Write("runtime", "");
  WriteSolidBmp(src / "banner.bmp", 415, 63, RGB(200, 10, 30));
  src.Write("readme.txt", "Read me\r\n");
  BuildSaver("BannerFile=banner.bmp\nTxtFile=readme.txt\n");
  EXPECT_EQ(AnswerDialog({"/c"}, "Return", {{"XDG_RUNTIME_DIR", runtime}}), 0);
  EXPECT_EQ(Setting("Identify", "Id"), "harbour-2");
  EXPECT_EQ(Setting("UserSetting", "TransitionStep"), "7");
  EXPECT_EQ(Setting("ExitOption", "ExitOnKeyPress"), "0");
}

}  // namespace
}  // namespace morvale::test
