// The i686 screen saver, the one to ship, run under 32-bit Wine (through qemu-user on these
// x86-64 machines, as ./run windows-test sets up), checked where a 32-bit build differs from the
// x86-64 one: a still show puts the Linux player's pixels on screen and Esc ends it with exit
// code 0 and no work directory left; a .scr beyond 4 GiB, whose manifest and stored files lie
// past 2^32, is read right by the settings dialog and the show (32-bit file offsets are the
// classic fault of a 32-bit program); and morvale-render.exe's sheet of all 128 styles is the
// x86-64 build's, byte for byte (the styles' arithmetic is the same on both), as morvale-pack.exe's
// screen saver is the Linux morvale-pack's.
//
// Under emulation everything is slow (a first picture in 10 to 20 s): hence the patience.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/ImageFixtures.h"

// Last: it brings Xlib's macros.
#include "integration/WindowsShowFixture.h"

namespace morvale::test {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

constexpr std::chrono::seconds kEmulated{180};

class Windows32 : public WindowsShowFixture {
 protected:
  Windows32() : WindowsShowFixture(WineArch::I686) {}

  void ExpectEscapeEndsIt(std::unique_ptr<ChildProcess> show) {
    Xdotool("key Escape");
    EXPECT_EQ(show->WaitForExit(kEmulated), 0) << ReadFileText(dir / "wine.log");
    EXPECT_TRUE(WorkDirectories().empty());
  }
};

TEST_F(Windows32, StillShowIsTheLinuxPlayersScreenAndEscapeEndsIt) {
  const std::string saver = BuildSaver();
  const Bitmap linuxShot = LinuxPlayerScreen(saver);

  auto show = StartWindowsShow(saver, kEmulated);
  EXPECT_EQ(WorkDirectories().size(), 1u);
  ExpectScreenBecomes(linuxShot, "the Linux player's screen");
  ExpectEscapeEndsIt(std::move(show));
}

// The player, a gap of 4 GiB that takes no disk (a sparse file), then the package. Wine will not
// start an executable file that large ("Bad EXE format"), so the bare player reads it through
// --package, the same reader of the same offsets.
TEST_F(Windows32, ASaverBeyondFourGibibytesIsReadRight) {
  const std::string saver = BuildSaver("[CustomizeSettingDlg]\nScreensaverName=Beyond Four Gibibytes\n");
  const std::uintmax_t playerSize = fs::file_size(wine.buildDir + "/morvalesaver.scr");
  const Bytes whole = ReadFileBytes(saver);
  ASSERT_GT(whole.size(), playerSize);
  const std::string big = dir / "Sunset-big.scr";
  {
    std::ofstream out(big, std::ios::binary);
    out.write(reinterpret_cast<const char*>(whole.data()), std::streamsize(playerSize));
  }
  const std::uintmax_t gapEnd = (std::uintmax_t(1) << 32) + 4096;
  fs::resize_file(big, gapEnd);
  {
    std::ofstream out(big, std::ios::binary | std::ios::app);
    out.write(reinterpret_cast<const char*>(whole.data() + playerSize), std::streamsize(whole.size() - playerSize));
  }
  ASSERT_EQ(fs::file_size(big), gapEnd + (whole.size() - playerSize));
  const std::string player = WinePath(wine.buildDir + "/morvalesaver.scr");

  const std::vector<std::string> lines =
      wine.Host({"dialog", player + " --package " + WinePath(big) + " /c", "texts", "press:Cancel"},
                dir / "host.log", kEmulated);
  const std::string log = ReadFileText(dir / "host.log");
  EXPECT_EQ(HostValue(lines, "exit"), "0") << log;
  EXPECT_NE(std::find(lines.begin(), lines.end(), "control Static - Beyond Four Gibibytes"), lines.end()) << log;

  const Bitmap linuxShot = LinuxPlayerScreen(saver);
  auto show = StartWindowsShow(big, kEmulated, {wine.buildDir + "/morvalesaver.scr", "--package", WinePath(big), "/s"});
  ExpectScreenBecomes(linuxShot, "the Linux player's screen");
  ExpectEscapeEndsIt(std::move(show));
}

// morvale-pack.exe of the i686 build, onto the player beside it (the i686 .scr), builds what the
// Linux morvale-pack builds from the same source onto the same player.
TEST_F(Windows32, PackBuildsWhatTheLinuxToolBuilds) {
  const std::string linuxSaver = BuildSaver();
  const std::string saver = dir / "Sunset 32.scr";
  ChildProcess pack({wine.loader, wine.buildDir + "/morvale-pack.exe", "build", WinePath(dir / "source.ini"), WinePath(saver)},
                    wine.env, dir / "pack.log");
  ASSERT_EQ(pack.WaitForExit(kEmulated), 0) << ReadFileText(dir / "pack.log");
  EXPECT_TRUE(ReadFileBytes(saver) == ReadFileBytes(linuxSaver)) << "the i686 morvale-pack.exe built another file";
}

TEST_F(Windows32, EveryStylesSheetIsTheX8664Ones) {
  std::string why;
  const std::optional<WineRun> wine64 = WineRun::FromEnvironment(why, WineArch::X86_64);
  if (!wine64) GTEST_SKIP() << why;
  WritePicture();
  Bitmap other(320, 200);
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 320; ++x) {
      std::uint8_t* p = other.Row(y) + 3 * x;
      p[0] = std::uint8_t(200 - y / 2);
      p[1] = std::uint8_t(x / 2 + 40);
      p[2] = std::uint8_t((x + y) % 256);
    }
  WriteFile(dir / "picture1.jpg", EncodeJpeg(other, false, 90));
  const auto sheet = [&](const WineRun& run, const std::string& out) {
    ChildProcess render({run.loader, run.buildDir + "/morvale-render.exe", WinePath(dir / "picture0.jpg"),
                         WinePath(dir / "picture1.jpg"), "--progress", "37", "--sheet", WinePath(out)},
                        run.env, out + ".log");
    EXPECT_EQ(render.WaitForExit(kEmulated), 0) << ReadFileText(out + ".log");
  };
  sheet(*wine64, dir / "sheet64.png");
  sheet(wine, dir / "sheet32.png");
  const Bytes sheet64 = ReadFileBytes(dir / "sheet64.png");
  ASSERT_GT(sheet64.size(), 10000u);
  EXPECT_TRUE(ReadFileBytes(dir / "sheet32.png") == sheet64) << "the i686 sheet differs from the x86-64 one";
}

}  // namespace
}  // namespace morvale::test
