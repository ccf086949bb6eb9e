// The Windows screen saver built from the same source: the x86-64 .scr in show mode under
// wine64 on the test's X server puts the same pixels on the screen as the Linux player does
// with the same package, ends on Esc, on a click and when another program takes the activation,
// and when the system closes it, with exit code 0, leaves no work directory and reads the
// viewer's settings from %APPDATA%. With a caption, drawn by GDI, its screen is the frame of
// the Windows build of morvale-render. The i686 .scr, the one to ship, is checked as a file: a
// 32-bit GUI program that needs nothing but Windows' own DLLs, as its morvale-render.exe.
//
// ./run windows-test builds both and runs these with MORVALE_WIN64_DIR, MORVALE_WIN32_DIR and a
// fresh WINEPREFIX; without them the tests are skipped.
#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/FileSystem.h"
#include "platform/PictureFile.h"
#include "support/BmpWriter.h"

// Last: it brings Xlib's macros.
#include "integration/WindowsShowFixture.h"

namespace morvale::test {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

// What a command prints on stdout.
std::string Output(const std::string& command) {
  std::string out;
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  if (!pipe) return out;
  std::array<char, 4096> buffer;
  while (std::size_t n = std::fread(buffer.data(), 1, buffer.size(), pipe.get())) out.append(buffer.data(), n);
  return out;
}

class WindowsShowOn : public WindowsShowFixture {
 protected:
  explicit WindowsShowOn(WineArch arch)
      : WindowsShowFixture(arch), patience_(arch == WineArch::I686 ? 180s : 60s) {}
  void ExpectCaptionAsMorvaleRenderDrawsIt(const std::string& caption);
  // How long a start or an end may take: the i686 build runs emulated.
  std::chrono::seconds patience_;
};

class WindowsShow : public WindowsShowOn {
 protected:
  WindowsShow() : WindowsShowOn(WineArch::X86_64) {}
};

// What both builds must do alike, the i686 one (to ship) run emulated through the 32-bit route.
class WindowsShowBoth : public WindowsShowOn, public ::testing::WithParamInterface<WineArch> {
 protected:
  WindowsShowBoth() : WindowsShowOn(GetParam()) {}
};

TEST_F(WindowsShow, SamePixelsAsTheLinuxPlayerThenEscapeEndsIt) {
  const std::string saver = BuildSaver();
  const Bitmap linuxShot = LinuxPlayerScreen(saver);

  auto show = StartWindowsShow(saver);
  EXPECT_EQ(WorkDirectories().size(), 1u);
  ExpectScreenBecomes(linuxShot, "the Linux player's screen");

  Xdotool("key Escape");
  EXPECT_EQ(show->WaitForExit(20s), 0) << ReadFileText(dir / "wine.log");
  EXPECT_TRUE(WorkDirectories().empty());
}

// Captions are drawn by the system's text engine, GDI here, so the show's screen with a caption is
// compared with the frame of the Windows build of morvale-render, made with the same options
// and written as PNG.
void WindowsShowOn::ExpectCaptionAsMorvaleRenderDrawsIt(const std::string& caption) {
  // A host font rather than Wine's own Tahoma, which Wine also gives for unknown names: a font
  // name lost on the way would show.
  const std::string saver = BuildSaver(
      "File0ShowCaption=1\nFile0Caption=" + caption + "\nFile0CaptionPosition=4\n"
      "File0CaptionFontName=DejaVu Sans\nFile0CaptionFontSize=22\nFile0FfsBold=1\nFile0FfsItalic=1\n"
      "File0FontColor=" + std::to_string(RGB(255, 220, 120)) + "\n");
  char background[8];
  std::snprintf(background, sizeof background, "%02X%02X%02X", RedOf(kWindowsShowBackground), GreenOf(kWindowsShowBackground),
                BlueOf(kWindowsShowBackground));
  const std::string picture = WinePath(dir / "picture0.jpg");
  const std::string expected = dir / "expected.png";
  // Wine reads the Unix command line in the locale's character set.
  std::map<std::string, std::string> renderEnv = wine.env;
  renderEnv["LANG"] = "C.UTF-8";
  ChildProcess render({wine.loader, wine.buildDir + "/morvale-render.exe", "--size",
                       std::to_string(screen.Width()) + "x" + std::to_string(screen.Height()), "--color",
                       background, "--progress", "100", "--caption", caption, "--caption-position", "4",
                       "--font", "DejaVu Sans", "--font-size", "22", "--bold", "--italic", "--font-color",
                       "FFDC78", "--shadow", picture, picture, "-o", WinePath(expected)},
                      renderEnv, dir / "render.log");
  ASSERT_EQ(render.WaitForExit(patience_), 0) << ReadFileText(dir / "render.log");
  const Bitmap want = LoadPictureFile(expected).Image();

  auto show = StartWindowsShow(saver, patience_);
  ExpectScreenBecomes(want, "morvale-render.exe's frame");
  // The caption is there: some pixels have its colour.
  int captionPixels = 0;
  for (int y = 0; y < want.Height(); ++y)
    for (int x = 0; x < want.Width(); ++x) captionPixels += PixelAt(want, x, y) == RGB(255, 220, 120);
  EXPECT_GT(captionPixels, 100);

  Xdotool("key Escape");
  EXPECT_EQ(show->WaitForExit(patience_), 0) << ReadFileText(dir / "wine.log");
}

TEST_F(WindowsShow, CaptionDrawnAsTheWindowsMorvaleRenderDrawsIt) {
  // Beyond the ANSI code page, which cannot carry the arrow to the tool.
  ExpectCaptionAsMorvaleRenderDrawsIt("Evening glow \u2192 Abendr\u00F6te");
}

// Characters DejaVu Sans lacks come from a face that has them, in the show as in the tool.
TEST_P(WindowsShowBoth, CaptionWithCharactersItsFontLacksDrawnAsTheWindowsMorvaleRenderDrawsIt) {
  ExpectCaptionAsMorvaleRenderDrawsIt("Harbour \u65E5\u672C\u306E\u706F lights");
}

// A background picture no decoder reads is left out: the show plays over the background colour,
// as the Linux player does, and says why on stderr once.
TEST_P(WindowsShowBoth, AnUndecodableBackgroundIsLeftOutAndThePictureComesOverTheColour) {
  dir.Write("background.jpg", "no picture at all, though its name says JPEG");
  const std::string saver =
      BuildSaver("[Background]\nBackgroundMod=2\nBackgroundImage=background.jpg\nBackgroundImageMode=2\n");
  const Bitmap linuxShot = LinuxPlayerScreen(saver);

  auto show = StartWindowsShow(saver, patience_);
  ExpectScreenBecomes(linuxShot, "the Linux player's screen");
  Xdotool("key Escape");
  EXPECT_EQ(show->WaitForExit(patience_), 0);
  const std::string log = ReadFileText(dir / "wine.log");
  const std::size_t at = log.find("background picture skipped");
  EXPECT_NE(at, std::string::npos) << log;
  EXPECT_EQ(log.find("background picture skipped", at + 1), std::string::npos) << log;
}

// When every picture fails, the screen says so, white on black as a start-up error stands,
// instead of staying black; Esc ends it.
TEST_P(WindowsShowBoth, EveryPictureDamagedShowsNothingToShow) {
  const std::string saver = BuildSaver();
  // The stored JPEG loses its first bytes: no decoder takes it any more.
  std::string bytes = ReadFileText(saver);
  const std::string jpeg = ReadFileText(dir / "picture0.jpg");
  const std::size_t at = bytes.rfind(jpeg.substr(0, 64));
  ASSERT_NE(at, std::string::npos);
  bytes.replace(at, 4, "XXXX");
  WriteFileText(saver, bytes);

  ChildProcess show({wine.loader, saver, "/s"}, wine.env, dir / "wine.log");
  ASSERT_TRUE(show.Started());
  // White text in the top left corner of a black screen.
  const auto whiteInTheCorner = [&] {
    const Bitmap shot = screen.Shot();
    int white = 0;
    for (int y = 0; y < 80 && y < shot.Height(); ++y)
      for (int x = 0; x < 400 && x < shot.Width(); ++x) white += PixelAt(shot, x, y) == RGB(255, 255, 255);
    return white > 50 && screen.Centre() == 0;
  };
  const std::string said = "Nothing to show: none of the 1 picture of this screen saver can be shown";
  EXPECT_TRUE(ChildProcess::WaitUntil(
      [&] { return ReadFileText(dir / "wine.log").find(said) != std::string::npos && whiteInTheCorner(); }, patience_))
      << ReadFileText(dir / "wine.log");
  Xdotool("key Escape");
  EXPECT_EQ(show.WaitForExit(patience_), 0);
  EXPECT_TRUE(WorkDirectories().empty());
}

TEST_F(WindowsShow, ClickEndsIt) {
  auto show = StartWindowsShow(BuildSaver());
  Xdotool("click 1");
  EXPECT_EQ(show->WaitForExit(20s), 0) << ReadFileText(dir / "wine.log");
  EXPECT_TRUE(WorkDirectories().empty());
}

TEST_F(WindowsShow, AnotherProgramTakingTheActivationEndsIt) {
  auto show = StartWindowsShow(BuildSaver());
  ChildProcess other({wine.loader, "notepad"}, wine.env);
  EXPECT_EQ(show->WaitForExit(20s), 0) << ReadFileText(dir / "wine.log");
  EXPECT_TRUE(WorkDirectories().empty());
}

// WM_CLOSE (taskkill without /f) and the end of the session (WM_QUERYENDSESSION, then
// WM_ENDSESSION, after which the process may go at once) end it like Esc.
TEST_F(WindowsShow, TheSystemClosingItTakesTheSameWayOut) {
  const std::string saver = BuildSaver();
  for (const std::vector<std::string>& closer :
       {std::vector<std::string>{wine.loader, "taskkill", "/im", "Sunset.scr"},
        std::vector<std::string>{wine.loader, "wineboot", "--end-session"}}) {
    auto show = StartWindowsShow(saver);
    ASSERT_EQ(WorkDirectories().size(), 1u);
    ChildProcess close(closer, wine.env, dir / "closer.log");
    EXPECT_EQ(show->WaitForExit(20s), 0) << closer[1] << ": " << ReadFileText(dir / "wine.log");
    EXPECT_TRUE(WorkDirectories().empty()) << closer[1];
    EXPECT_EQ(close.WaitForExit(20s), 0) << closer[1];
  }
}

TEST_F(WindowsShow, ViewerSettingsComeFromAppData) {
  const std::string saver = BuildSaver();
  // The viewer turned key presses off, where the package lets them end the show.
  fs::create_directories(fs::path(SettingsFile()).parent_path());
  WriteFileText(SettingsFile(), "[Identify]\r\nId=win-test\r\n[ExitOption]\r\nExitOnKeyPress=0\r\n");
  auto show = StartWindowsShow(saver);
  Xdotool("key a");
  std::this_thread::sleep_for(700ms);
  EXPECT_TRUE(show->Running()) << "a key ended the show the viewer's settings keep going";
  Xdotool("key Escape");
  EXPECT_EQ(show->WaitForExit(20s), 0) << ReadFileText(dir / "wine.log");
  EXPECT_TRUE(fs::exists(SettingsFile())) << "the show never changes the viewer's settings";
}

// The .scr to ship: PE32 (i686), the Windows GUI subsystem, imports from system DLLs only; its
// morvale-render.exe and morvale-pack.exe beside it likewise, console programs, and
// MorvaleStudio.exe, which carries the .scr whole in both builds.
TEST(WindowsBuild, I686ProgramsImportSystemDllsOnly) {
  const std::string win32 = Environment("MORVALE_WIN32_DIR");
  if (win32.empty()) GTEST_SKIP() << "needs ./run windows-test";
  const std::set<std::string> system{"kernel32.dll", "user32.dll", "gdi32.dll", "shell32.dll", "ole32.dll",
                                     "advapi32.dll", "winmm.dll",   "msvcrt.dll",  "comctl32.dll", "comdlg32.dll"};
  const struct {
    const char* file;
    const char* subsystem;
  } programs[] = {{"morvalesaver.scr", "(Windows GUI)"},
                  {"morvale-render.exe", "(Windows CUI)"},
                  {"morvale-pack.exe", "(Windows CUI)"},
                  {"MorvaleStudio.exe", "(Windows GUI)"}};
  for (const auto& program : programs) {
    SCOPED_TRACE(program.file);
    const std::string path = win32 + "/" + program.file;
    ASSERT_TRUE(fs::exists(path));
    const std::string dump = Output("x86_64-w64-mingw32-objdump -p '" + path + "'");
    EXPECT_NE(dump.find("file format pei-i386"), std::string::npos);
    EXPECT_NE(dump.find(program.subsystem), std::string::npos);

    std::set<std::string> imported;
    std::istringstream lines(dump);
    for (std::string line; std::getline(lines, line);) {
      const std::size_t at = line.find("DLL Name: ");
      if (at == std::string::npos) continue;
      std::string name = line.substr(at + 10);
      for (char& c : name) c = char(std::tolower(static_cast<unsigned char>(c)));
      imported.insert(name);
    }
    EXPECT_TRUE(imported.count("kernel32.dll"));
    for (const std::string& dll : imported) EXPECT_TRUE(system.count(dll)) << "imports " << dll;
  }

  const std::vector<std::uint8_t> player = ReadWholeFile(win32 + "/morvalesaver.scr");
  for (const std::string& build : {win32, Environment("MORVALE_WIN64_DIR")}) {
    if (build.empty()) continue;
    const std::vector<std::uint8_t> studio = ReadWholeFile(build + "/MorvaleStudio.exe");
    EXPECT_NE(std::search(studio.begin(), studio.end(), player.begin(), player.end()), studio.end())
        << build << "/MorvaleStudio.exe does not carry the i686 player";
  }
}

// On a desktop of two monitors the show plays on the pointer's and the other turns black, for as
// long as the show lasts, without the cursor. The black one never takes the activation, whose
// loss would end the show; a mouse move or click on it counts as one on the show. The test's own X server has two
// monitors declared through RandR, which Wine reads through Xinerama; Wine starts on it afresh.
TEST_F(WindowsShow, PlaysOnThePointersMonitorAndBlanksTheOther) {
  constexpr TColor kDesktop = RGB(255, 255, 255), kBlack = RGB(0, 0, 0);
  const Rect left{0, 0, 400, 300}, right{400, 0, 800, 300};
  const std::string saver = BuildSaver();
  // Wine keeps one X display while any of its programs runs: it starts again on the test's.
  const auto waitForWineToEnd = [&] {
    ChildProcess wait({"/usr/lib/wine/wineserver", "-w"}, wine.env);
    EXPECT_EQ(wait.WaitForExit(60s), 0) << "Wine did not end";
  };
  waitForWineToEnd();
  {
    SplitXServer server(800, 300, {left, right}, kDesktop);
    ASSERT_TRUE(server.Ready());
    XScreen& own = server.Screen();
    const std::map<std::string, std::string> env = server.Env(wine.env);
    const auto xdotool = [&](const std::string& args) { return server.Xdotool(args); };
    struct Case {
      const char* what;
      const char* exits;  // the viewer's exit settings
      bool click;         // after the move onto the black monitor
      bool ends;
    };
    const Case cases[] = {
        {"neither moves nor clicks end it", "ExitOnMouseMove=0\r\nExitOnMouseClick=0\r\n", true, false},
        {"a click ends it", "ExitOnMouseMove=0\r\nExitOnMouseClick=1\r\n", true, true},
        {"a move ends it", "ExitOnMouseMove=1\r\nExitOnMouseClick=0\r\n", false, true},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      fs::create_directories(fs::path(SettingsFile()).parent_path());
      WriteFileText(SettingsFile(),
                    "[Identify]\r\nId=win-test\r\n[ExitOption]\r\nExitOnKeyPress=1\r\n" + std::string(c.exits));
      ASSERT_EQ(xdotool("mousemove 600 150"), 0);
      ChildProcess show({wine.loader, saver, "/s"}, env, dir / "wine.log");
      ASSERT_TRUE(ChildProcess::WaitUntil(
          [&] {
            const TColor centre = PixelAt(own.Shot(), 600, 150);
            return centre != kBlack && centre != kWindowsShowBackground && centre != kDesktop;
          },
          60s))
          << "the picture is not on the right monitor: " << ReadFileText(dir / "wine.log");
      EXPECT_EQ(own.CountColour(right, kDesktop), 0) << "the show does not cover the right monitor";
      EXPECT_EQ(own.CountColour(left, kBlack), left.Width() * left.Height()) << "the left monitor is not black";

      ASSERT_EQ(xdotool("mousemove 200 150"), 0);
      if (c.click) {
        EXPECT_TRUE(ChildProcess::WaitUntil([&] { return !own.CursorVisible(); }, 2s))
            << "the cursor shows over the black monitor";
        std::this_thread::sleep_for(300ms);
        ASSERT_EQ(xdotool("click 1"), 0);
      }
      if (!c.ends) {
        std::this_thread::sleep_for(700ms);
        ASSERT_TRUE(show.Running()) << "the black monitor took the activation";
        EXPECT_EQ(own.CountColour(left, kBlack), left.Width() * left.Height());
        ASSERT_EQ(xdotool("key Escape"), 0);
      }
      EXPECT_EQ(show.WaitForExit(20s), 0) << ReadFileText(dir / "wine.log");
      EXPECT_TRUE(ChildProcess::WaitUntil(
          [&] { return own.CountColour(left, kDesktop) == left.Width() * left.Height(); }, 5s))
          << "the black window outlives the show";
      EXPECT_TRUE(own.CursorVisible()) << "the desktop's cursor is not back";
      EXPECT_TRUE(WorkDirectories().empty());
    }
    waitForWineToEnd();
  }
}

INSTANTIATE_TEST_SUITE_P(Windows64, WindowsShowBoth, ::testing::Values(WineArch::X86_64),
                         [](const auto& info) { return std::string(ArchName(info.param)); });
INSTANTIATE_TEST_SUITE_P(Windows32, WindowsShowBoth, ::testing::Values(WineArch::I686),
                         [](const auto& info) { return std::string(ArchName(info.param)); });

}  // namespace
}  // namespace morvale::test
