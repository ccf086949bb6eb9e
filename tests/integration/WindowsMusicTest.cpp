// Music and a picture sound in a show of the Windows build under wine64, played through MCI into
// a null ALSA device: the two music files play in turn and the picture's sound comes with the
// first scene, as seen from the files the program holds open while each one plays.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "integration/PlayerProcess.h"
#include "integration/WineRun.h"
#include "support/BmpWriter.h"
#include "support/ScratchDirectory.h"
#include "support/WavWriter.h"

namespace morvale::test {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// src's show.ini packed onto the x86-64 player as NAME.scr, without a viewer's settings file of
// an earlier run; empty when morvale-pack fails.
std::string PackSaver(const WineRun& wine, const ScratchDirectory& src, const std::string& name) {
  const std::string saver = src / (name + ".scr");
  const std::string command = std::string(MORVALE_BIN_DIR) + "/morvale-pack build " + (src / "show.ini") + " " +
                              saver + " --player " + wine.buildDir + "/morvalesaver.scr >/dev/null";
  if (std::system(command.c_str()) != 0) return "";
  std::filesystem::remove(wine.SettingsDirectory() + "/screensaverusersetting" + name + ".ini");
  return saver;
}

TEST(WindowsMusic, BothMusicFilesInTurnAndThePictureSound) {
  std::string why;
  const std::optional<WineRun> wine = WineRun::FromEnvironment(why);
  if (!wine) GTEST_SKIP() << why;
  ScratchDirectory src;
  WriteWav(src / "one.wav", 700);
  WriteWav(src / "two.wav", 700);
  WriteWav(src / "chime.wav", 1500);
  WriteSolidBmp(src / "picture.bmp", 64, 48, 0x0000FF);
  src.Write("show.ini",
            "[Identify]\nId=windows-music-test\n"
            "[ExitOption]\nExitOnMouseMove=0\nExitOnMouseClick=1\nExitOnKeyPress=1\n"
            "[Music]\nMusicCount=2\nPlayMusicOrder=1\nPlayMusicLoop=0\nPlayMusicInterval=1\n"
            "[Musics]\nMusic1=one.wav\nMusic2=two.wav\n"
            "[Splash]\nSplashInterval=1\n"
            "[Picture]\nImageCount=1\n"
            "[Pictures]\nFile0=picture.bmp\nFile0Sound=chime.wav\nFile0SceneDuration=30\nFile0TransitionMode=-2\n");
  const std::string saver = PackSaver(*wine, src, "Tide");
  ASSERT_FALSE(saver.empty());

  ChildProcess show({kWine64, saver, "/s"}, wine->env, src / "show.log");
  ASSERT_TRUE(show.Started());
  // First and last moment each sound file was seen open, in ms from the start.
  std::map<std::string, std::pair<long, long>> seen;
  const auto start = Clock::now();
  const auto since = [&] {
    return static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count());
  };
  // Wine takes a few seconds to start the program.
  while (since() < 30000 && !(seen.count("Music2.wav") && since() > seen["Music2.wav"].second + 1500)) {
    for (const std::string& file : OpenFiles(show.Pid())) {
      const std::string name = std::filesystem::path(file).filename().string();
      if (name != "Music1.wav" && name != "Music2.wav" && name != "PictureSound0.wav") continue;
      auto [it, fresh] = seen.try_emplace(name, since(), since());
      it->second.second = since();
    }
    std::this_thread::sleep_for(20ms);
  }
  // A click ends the show, the work directory with it.
  EXPECT_EQ(std::system("xdotool click 1"), 0);
  EXPECT_EQ(show.WaitForExit(10s), 0);
  const std::string log = ReadFileText(src / "show.log");

  ASSERT_EQ(seen.count("Music1.wav"), 1u) << log;
  ASSERT_EQ(seen.count("Music2.wav"), 1u) << log;
  ASSERT_EQ(seen.count("PictureSound0.wav"), 1u) << log;
  // The first file is let go at its end, and the second starts after the pause of 1 s.
  EXPECT_GE(seen["Music2.wav"].first - seen["Music1.wav"].second, 800);
  // The first scene, with its sound, comes 1 s after the music has started.
  EXPECT_GE(seen["PictureSound0.wav"].first - seen["Music1.wav"].first, 700);
  EXPECT_EQ(log.find("cannot play"), std::string::npos) << log;
}

// Ended while its music and its picture's sound play, the show leaves no work folder behind: the
// players let their files go before the folder is removed (Windows deletes no open file). Ten
// shows, as the fault came now and then; on both builds, the i686 one (to ship) run emulated.
class WindowsMusicBoth : public ::testing::TestWithParam<WineArch> {};

TEST_P(WindowsMusicBoth, EscapeWhileMusicAndSoundPlayLeavesNoWorkFolder) {
  std::string why;
  const std::optional<WineRun> wine = WineRun::FromEnvironment(why, GetParam());
  if (!wine) GTEST_SKIP() << why;
  const std::chrono::seconds patience = GetParam() == WineArch::I686 ? 180s : 30s;
  ScratchDirectory src;
  WriteWav(src / "long.wav", 20000);
  WriteWav(src / "chime.wav", 20000);
  WriteSolidBmp(src / "picture.bmp", 64, 48, 0x00FF00);
  src.Write("show.ini",
            "[Identify]\nId=windows-music-teardown\n[Music]\nMusicCount=1\n[Musics]\nMusic1=long.wav\n"
            "[Splash]\nSplashInterval=1\n[Picture]\nImageCount=1\n"
            "[Pictures]\nFile0=picture.bmp\nFile0Sound=chime.wav\nFile0SceneDuration=30\nFile0TransitionMode=-2\n");
  const std::string saver = PackSaver(*wine, src, "Quay");
  ASSERT_FALSE(saver.empty());
  const std::string privateDirectory = wine->TempDirectory() + "/MorvaleSaver";

  for (int run = 0; run < 10; ++run) {
    ChildProcess show({wine->loader, saver, "/s"}, wine->env, src / "show.log");
    ASSERT_TRUE(show.Started());
    const auto bothOpen = [&] {
      int open = 0;
      for (const std::string& file : OpenFiles(show.Pid())) {
        const std::string name = std::filesystem::path(file).filename().string();
        open += name == "Music1.wav" || name == "PictureSound0.wav";
      }
      return open == 2;
    };
    ASSERT_TRUE(ChildProcess::WaitUntil(bothOpen, patience)) << "run " << run << "\n" << ReadFileText(src / "show.log");
    EXPECT_EQ(std::system("xdotool key Escape"), 0);
    EXPECT_EQ(show.WaitForExit(patience), 0) << "run " << run;
    const std::string log = ReadFileText(src / "show.log");
    // A work folder, or anything in one. (The Studio keeps the player it carries and its play
    // folder here too, from its own tests.)
    std::vector<std::string> left;
    std::error_code ec;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(privateDirectory, ec)) {
      const std::string inside = entry.path().lexically_relative(privateDirectory).generic_string();
      if (inside.rfind("screensavertempdirectory", 0) == 0) left.push_back(inside);
    }
    EXPECT_EQ(left, std::vector<std::string>{}) << "run " << run << "\n" << log;
    EXPECT_EQ(log.find("work directory"), std::string::npos) << "run " << run << "\n" << log;
  }
}

INSTANTIATE_TEST_SUITE_P(Windows64, WindowsMusicBoth, ::testing::Values(WineArch::X86_64),
                         [](const auto& info) { return std::string(ArchName(info.param)); });
INSTANTIATE_TEST_SUITE_P(Windows32, WindowsMusicBoth, ::testing::Values(WineArch::I686),
                         [](const auto& info) { return std::string(ArchName(info.param)); });

}  // namespace
}  // namespace morvale::test
