// morvale-pack.exe of the x86-64 build under wine64, as a Windows user runs it: installed in a
// folder whose name has spaces and Cyrillic, working on a user's pictures folder named in
// Cyrillic and CJK with spaces. What it builds must be what the Linux morvale-pack builds from
// the same source onto the same player, byte for byte; what it extracts what the Linux one
// extracts; and a folder dropped on it (--console prints the report the message box shows)
// becomes a screen saver beside the folder, or nothing at all.
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "integration/PlayerProcess.h"
#include "integration/WineRun.h"
#include "support/DecoderChecks.h"
#include "support/ImageFixtures.h"
#include "support/PngWebpFixtures.h"
#include "support/ScratchDirectory.h"

namespace morvale::test {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

constexpr const char* kHoliday = "Отпуск 夏 2024";

struct Outcome {
  int exitCode = -1;
  std::string output;  // stdout and stderr
};

class WindowsPack : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string why;
    auto found = WineRun::FromEnvironment(why);
    if (!found) GTEST_SKIP() << why;
    wine = *found;
    // Installed as a person installs it: the tool and the player side by side.
    fs::create_directories(programDir);
    for (const char* file : {"morvale-pack.exe", "morvalesaver.scr"})
      fs::copy_file(wine.buildDir + "/" + file, programDir + "/" + file);
    fs::create_directories(holiday + "/Пляж");
    WriteFile(holiday + "/Море 1.jpg", EncodeJpeg(Blocks(40, 30), false, 90));
    WriteFile(holiday + "/Пляж/山 2.jpg", EncodeJpeg(Blocks(30, 40), false, 90));
    WriteFile(holiday + "/закат.png", EncodePng({6, 4, 2, 8, false, {}, {}, [](int x, int y) {
                                                   return std::array<std::uint16_t, 4>{std::uint16_t(x * 40), std::uint16_t(y * 60), 90, 255};
                                                 }}));
    WriteFileText(holiday + "/список покупок.txt", "bread, milk");
  }

  // morvale-pack.exe with args (paths in them already Windows paths).
  Outcome Pack(const std::vector<std::string>& args) {
    std::vector<std::string> argv{wine.loader, programDir + "/morvale-pack.exe"};
    argv.insert(argv.end(), args.begin(), args.end());
    return Execute(argv, wine.env);
  }
  // The Linux morvale-pack with args.
  Outcome LinuxPack(const std::vector<std::string>& args) {
    std::vector<std::string> argv{std::string(MORVALE_BIN_DIR) + "/morvale-pack"};
    argv.insert(argv.end(), args.begin(), args.end());
    return Execute(argv, {});
  }
  // The Linux morvale-pack's screen saver of source, onto the player the Windows one took.
  Bytes LinuxSaver(const std::string& source) {
    const std::string out = dir / "linux.scr";
    const Outcome built = LinuxPack({"build", source, out, "--player", programDir + "/morvalesaver.scr"});
    EXPECT_EQ(built.exitCode, 0) << built.output;
    return ReadFileBytes(out);
  }
  std::vector<std::string> BesideTheHoliday() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(pictures)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  ScratchDirectory dir;
  WineRun wine;
  const std::string programDir = dir / "Program Files/Morvale Сейвер";
  const std::string pictures = dir / "users/Ann Lee Кузнецова/Pictures";
  const std::string holiday = pictures + "/" + kHoliday;

 private:
  Outcome Execute(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env) {
    const std::string log = dir / ("run" + std::to_string(++runs_) + ".log");
    Outcome run;
    {
      ChildProcess process(argv, env, log);
      run.exitCode = process.WaitForExit(120s);
    }
    run.output = ReadFileText(log);
    return run;
  }
  int runs_ = 0;
};

TEST_F(WindowsPack, NewAndBuildTakeAnyNameAndMakeWhatTheLinuxToolMakes) {
  const std::string source = pictures + "/Отпуск.ini";
  const Outcome made = Pack({"new", WinePath(holiday), WinePath(source), "--captions"});
  ASSERT_EQ(made.exitCode, 0) << made.output;
  EXPECT_NE(made.output.find("3 pictures"), std::string::npos) << made.output;
  EXPECT_NE(made.output.find("список покупок.txt: not a picture"), std::string::npos) << made.output;
  const std::string text = ReadFileText(source);
  for (const std::string& line : std::vector<std::string>{"ScreensaverName=" + std::string(kHoliday) + "\r\n",
                                  "File0=" + std::string(kHoliday) + "/Море 1.jpg\r\n", "File0Caption=Море 1\r\n",
                                  "File2=" + std::string(kHoliday) + "/Пляж/山 2.jpg\r\n",
                                  std::string("PreviewImage=Отпуск-preview.png\r\n")})
    EXPECT_NE(text.find(line), std::string::npos) << line << "\nin:\n" << text;
  std::size_t lines = 0, crlf = 0;
  for (std::size_t i = 0; i < text.size(); ++i)
    if (text[i] == '\n') ++lines, crlf += i > 0 && text[i - 1] == '\r';
  EXPECT_EQ(crlf, lines) << "a new source's lines end in CR LF, as Notepad has them";
  EXPECT_TRUE(fs::exists(pictures + "/Отпуск-preview.png"));

  // The player by default: morvalesaver.scr beside morvale-pack.exe.
  const std::string saver = pictures + "/Отпуск.scr";
  const Outcome built = Pack({"build", WinePath(source), WinePath(saver)});
  ASSERT_EQ(built.exitCode, 0) << built.output;
  const Bytes windows = ReadFileBytes(saver);
  ASSERT_GT(windows.size(), fs::file_size(programDir + "/morvalesaver.scr"));
  EXPECT_TRUE(windows == LinuxSaver(source)) << "morvale-pack.exe's screen saver differs from the Linux tool's";
}

TEST_F(WindowsPack, ListAndExtractGiveBackWhatTheLinuxToolGivesBack) {
  const std::string source = pictures + "/Отпуск.ini", saver = pictures + "/Отпуск.scr";
  ASSERT_EQ(Pack({"new", WinePath(holiday), WinePath(source)}).exitCode, 0);
  ASSERT_EQ(Pack({"build", WinePath(source), WinePath(saver)}).exitCode, 0);

  const Outcome listed = Pack({"list", WinePath(saver)});
  ASSERT_EQ(listed.exitCode, 0) << listed.output;
  EXPECT_NE(listed.output.find("Name: " + std::string(kHoliday)), std::string::npos) << listed.output;
  EXPECT_NE(listed.output.find("Pictures: 3"), std::string::npos) << listed.output;

  const std::string windowsDir = dir / "Распаковано 夏", linuxDir = dir / "linux";
  const Outcome extracted = Pack({"extract", WinePath(saver), WinePath(windowsDir)});
  ASSERT_EQ(extracted.exitCode, 0) << extracted.output;
  ASSERT_EQ(LinuxPack({"extract", saver, linuxDir}).exitCode, 0);
  std::vector<std::string> files = FilesBelow(windowsDir), linuxFiles = FilesBelow(linuxDir);
  std::sort(files.begin(), files.end());
  std::sort(linuxFiles.begin(), linuxFiles.end());
  EXPECT_EQ(files, linuxFiles);
  ASSERT_EQ(files.size(), 5u);  // the manifest, three pictures, the preview image
  for (const std::string& f : files)
    EXPECT_TRUE(ReadFileBytes(windowsDir + "/" + f) == ReadFileBytes(linuxDir + "/" + f)) << f;
  // Every picture comes back as it went in.
  for (const char* picture : {"/Море 1.jpg", "/Пляж/山 2.jpg", "/закат.png"}) {
    const Bytes original = ReadFileBytes(holiday + picture);
    EXPECT_TRUE(std::any_of(files.begin(), files.end(), [&](const std::string& f) {
      return ReadFileBytes(windowsDir + "/" + f) == original;
    })) << picture;
  }
}

TEST_F(WindowsPack, AFolderDroppedOnItBecomesAScreenSaverBesideIt) {
  const std::string name = kHoliday;
  const Outcome dropped = Pack({WinePath(holiday), "--console"});
  ASSERT_EQ(dropped.exitCode, 0) << dropped.output;
  EXPECT_EQ(BesideTheHoliday(), (std::vector<std::string>{name, name + "-preview.png", name + ".ini", name + ".scr"}));
  for (const std::string& said : std::vector<std::string>{"Made the screen saver \"" + name + "\" of 3 pictures:\r\n" +
                                      WinePath(pictures + "/" + name + ".scr"),
                                  std::string("список покупок.txt: not a picture"), "right-click " + name + ".scr"})
    EXPECT_NE(dropped.output.find(said), std::string::npos) << said << "\nin:\n" << dropped.output;
  const Bytes saver = ReadFileBytes(pictures + "/" + name + ".scr");
  EXPECT_TRUE(saver == LinuxSaver(pictures + "/" + name + ".ini")) << "differs from the Linux tool's";

  // Dropped again: the source there is used as it stands.
  const Outcome again = Pack({WinePath(holiday), "--console"});
  EXPECT_EQ(again.exitCode, 0) << again.output;
  EXPECT_NE(again.output.find("already beside the folder"), std::string::npos) << again.output;
  EXPECT_TRUE(ReadFileBytes(pictures + "/" + name + ".scr") == saver);

  // A folder without pictures: a non-zero exit code, what to do, and nothing written.
  fs::create_directories(pictures + "/Пусто");
  WriteFileText(pictures + "/Пусто/readme.txt", "no pictures here");
  const std::vector<std::string> before = BesideTheHoliday();
  const Outcome empty = Pack({WinePath(pictures + "/Пусто"), "--console"});
  EXPECT_EQ(empty.exitCode, 1) << empty.output;
  EXPECT_NE(empty.output.find("No screen saver was made from " + WinePath(pictures + "/Пусто")), std::string::npos)
      << empty.output;
  EXPECT_NE(empty.output.find("What to do: put the pictures in the folder"), std::string::npos) << empty.output;
  EXPECT_EQ(BesideTheHoliday(), before);

  // A picture dropped instead of its folder.
  const Outcome picture = Pack({WinePath(holiday + "/Море 1.jpg"), "--console"});
  EXPECT_EQ(picture.exitCode, 1) << picture.output;
  EXPECT_NE(picture.output.find("Море 1.jpg is not a folder."), std::string::npos) << picture.output;
  EXPECT_EQ(BesideTheHoliday(), before);
}

}  // namespace
}  // namespace morvale::test
