// The show with two music files and a picture sound, played by the real program under the X
// server into a silent real-time sink. What plays is read from the files the program holds
// open, as the players open each file for the time it plays.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "integration/PlayerProcess.h"
#include "support/BmpWriter.h"
#include "support/ScratchDirectory.h"
#include "support/WavWriter.h"

namespace morvale {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;
using test::OpenFiles;
using test::PlayerProcess;
using test::ScratchDirectory;

const std::string kBin = MORVALE_BIN_DIR;

// A show with two music files in list order, one pass, a pause of 1 s, and one picture with a
// sound; no splash picture, so the music starts 1 s after the splash step and the first scene
// 1 s later.
class MusicShowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(x.Ready()) << "cannot start Xvfb";
    test::WriteWav(src / "one.wav", 700);
    test::WriteWav(src / "two.wav", 700);
    test::WriteWav(src / "chime.wav", 1500);
    test::WriteSolidBmp(src / "picture.bmp", 64, 48, 0x0000FF);
    const std::string source =
        src.Write("show.ini",
                  "[Identify]\nId=music-show-test\n"
                  "[ExitOption]\nExitOnMouseMove=0\nExitOnMouseClick=0\nExitOnKeyPress=1\n"
                  "[Music]\nMusicCount=2\nPlayMusicOrder=1\nPlayMusicLoop=0\nPlayMusicInterval=1\n"
                  "[Musics]\nMusic1=one.wav\nMusic2=two.wav\n"
                  "[Splash]\nSplashInterval=1\n"
                  "[Picture]\nImageCount=1\n"
                  "[Pictures]\nFile0=picture.bmp\nFile0Sound=chime.wav\n"
                  "File0SceneDuration=30\nFile0TransitionMode=-2\n");
    const std::string pack = kBin + "/morvale-pack build '" + source + "' '" + saver + "' --bare >/dev/null 2>&1";
    ASSERT_EQ(std::system(pack.c_str()), 0);
  }

  // Starts the show on the private display, into a silent real-time sink.
  std::unique_ptr<PlayerProcess> StartShow(std::map<std::string, std::string> env = {}) {
    env.insert({{"DISPLAY", x.Display()},
                {"MORVALE_AUDIO_SINK", "fakesink sync=true"},
                {"XDG_RUNTIME_DIR", home.Path()},
                {"XDG_CONFIG_HOME", home / "config"}});
    return std::make_unique<PlayerProcess>(std::vector<std::string>{"--package", saver, "/s"}, env, log);
  }
  // Ends the show as the viewer does; its exit code.
  int PressEscape(PlayerProcess& show) {
    const std::string escape = "DISPLAY=" + x.Display() + " xdotool key Escape >/dev/null 2>&1";
    EXPECT_EQ(std::system(escape.c_str()), 0);
    return show.WaitForExit(5s);
  }
  std::string Log() const { return test::ReadFileText(log); }

  ScratchDirectory src;
  ScratchDirectory home;
  // A display of this test's own: a full-screen show ends when another window takes the focus,
  // so it must not share the display with tests running beside it.
  test::PrivateXServer x{"640x480", {}, home / "xvfb.log"};
  const std::string saver = src / "MusicShow.scr";
  const std::string log = home / "show.log";
};

TEST_F(MusicShowTest, PlaysBothMusicFilesInTurnAndThePictureSound) {
  std::unique_ptr<PlayerProcess> show = StartShow();
  ASSERT_GT(show->Pid(), 0);

  // First and last moment each sound file was seen open, in ms from the start.
  std::map<std::string, std::pair<long, long>> seen;
  const auto start = Clock::now();
  const auto since = [&] {
    return static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count());
  };
  while (since() < 8000 && !(seen.count("Music2.wav") && since() > seen["Music2.wav"].second + 1500)) {
    for (const std::string& file : OpenFiles(show->Pid())) {
      const std::string name = fs::path(file).filename().string();
      if (name != "Music1.wav" && name != "Music2.wav" && name != "PictureSound0.wav") continue;
      auto [it, fresh] = seen.try_emplace(name, since(), since());
      it->second.second = since();
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  EXPECT_EQ(PressEscape(*show), 0) << Log();

  ASSERT_EQ(seen.count("Music1.wav"), 1u) << Log();
  ASSERT_EQ(seen.count("Music2.wav"), 1u) << Log();
  ASSERT_EQ(seen.count("PictureSound0.wav"), 1u) << Log();
  // The first file is let go at its end, and the second starts after the pause of 1 s.
  EXPECT_GE(seen["Music2.wav"].first - seen["Music1.wav"].second, 800);
  // The first scene, with its sound, comes 1 s after the music has started.
  EXPECT_GE(seen["PictureSound0.wav"].first - seen["Music1.wav"].first, 700);
  EXPECT_EQ(Log().find("cannot play"), std::string::npos) << Log();
}

// Without GStreamer's plug-ins the show still runs, silently, and ends as usual.
TEST_F(MusicShowTest, WithoutGStreamerPlugInsTheShowGoesOnSilently) {
  const std::string none = home / "no-plugins";
  fs::create_directories(none);
  std::unique_ptr<PlayerProcess> show = StartShow({{"GST_PLUGIN_SYSTEM_PATH_1_0", none},
                                                   {"GST_PLUGIN_PATH_1_0", none},
                                                   {"GST_REGISTRY_1_0", none + "/registry.bin"}});
  ASSERT_GT(show->Pid(), 0);
  // Past the start of the music and of the first scene.
  std::this_thread::sleep_for(std::chrono::milliseconds(4500));
  ASSERT_TRUE(show->Running()) << Log();
  EXPECT_EQ(PressEscape(*show), 0) << Log();
  EXPECT_NE(Log().find("without sound"), std::string::npos) << Log();
}

}  // namespace
}  // namespace morvale
