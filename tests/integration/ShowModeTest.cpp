// Show mode of the real program under the X server: the loading screen, the splash picture,
// the first picture as morvale-render composes it, and the ways out (Esc, SIGTERM, the error
// of a damaged package), with the work directory gone afterwards.
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdlib>
#include <map>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "integration/PlayerProcess.h"
#include "platform/FileSystem.h"
#include "platform/PictureFile.h"
#include "raster/Picture.h"
#include "support/BmpWriter.h"
#include "support/EndedProcess.h"
#include "support/ImageFixtures.h"
#include "support/PngWebpFixtures.h"
#include "support/PixelDiff.h"
#include "support/ScratchDirectory.h"

// Last: it brings Xlib's macros.
#include "integration/XScreen.h"

namespace morvale::test {
namespace {

using namespace std::chrono_literals;
const std::string kBin = MORVALE_BIN_DIR;

constexpr TColor kSplash = RGB(240, 240, 40);
constexpr TColor kBackground = RGB(20, 40, 80);

class ShowMode : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::getenv("DISPLAY") || !screen.Open()) GTEST_SKIP() << "needs an X server";
    ::mkdir((dir / "run").c_str(), 0700);
    ::mkdir((dir / "tmp").c_str(), 0700);
    env = {{"XDG_RUNTIME_DIR", dir / "run"},
           {"TMPDIR", dir / "tmp"},
           {"XDG_CONFIG_HOME", dir / "config"},
           {"MORVALE_AUDIO_SINK", "fakesink sync=true"}};
  }
  // Every show has a work directory of its own, named by its process number.
  std::string WorkDirectoryOf(pid_t show) const {
    return dir / ("run/screensavertempdirectory-" + std::to_string(show));
  }
  std::vector<std::string> WorkDirectories() const {
    std::vector<std::string> found;
    for (const std::string& name : DirectoryEntries(dir / "run"))
      if (name.rfind("screensavertempdirectory", 0) == 0) found.push_back(name);
    return found;
  }

  // A screen saver of a splash picture and two pictures, made by morvale-pack.
  std::string BuildSaver(const std::string& pictures) {
    WriteSolidBmp(dir / "splash.bmp", 32, 24, kSplash);
    dir.Write("source.ini", "[Identify]\nId=show-test\n[Background]\nBackgroundColor=" +
                                std::to_string(kBackground) +
                                "\n[Splash]\nSplashScreenImage=splash.bmp\nSplashInterval=1\n"
                                "SplashFadeOut=0\n[Picture]\nShowImageRandomly=0\n" + pictures);
    const std::string saver = dir / "saver";
    const std::string command = kBin + "/morvale-pack build " + (dir / "source.ini") + " " + saver +
                                " --player " + kBin + "/morvalesaver >/dev/null";
    EXPECT_EQ(std::system(command.c_str()), 0);
    return saver;
  }

  // SIGTERM to the show: it ends with exit code 0 and its work directory gone.
  void TerminateAndExpectCleanExit(PlayerProcess& show) {
    ASSERT_GT(show.Pid(), 0);
    ASSERT_TRUE(show.Signal(SIGTERM));
    EXPECT_EQ(show.WaitForExit(), 0);
    EXPECT_FALSE(DirectoryExists(WorkDirectoryOf(show.Pid())));
  }

  // Some 100 MB of music: unpacking it takes a while, and the loading screen stays over the
  // show window meanwhile. (Pictures are not unpacked at all.)
  std::string BigMusic() {
    dir.Write("big.ogg", std::string(100 << 20, 'm'));
    return "ImageCount=1\n[Pictures]\nFile0=splash.bmp\n[Music]\nMusicCount=1\n[Musics]\nMusic1=big.ogg\n";
  }

  static void PressEscape() { ASSERT_EQ(std::system("xdotool key Escape"), 0); }

  ScratchDirectory dir;
  XScreen screen;
  std::map<std::string, std::string> env;
};

TEST_F(ShowMode, LoadingScreenSplashFirstPictureThenEscape) {
  const Bitmap picture = [] {
    Bitmap b(320, 200);
    for (int y = 0; y < 200; ++y)
      for (int x = 0; x < 320; ++x) {
        std::uint8_t* p = b.Row(y) + 3 * x;
        p[0] = std::uint8_t(x * 255 / 319);
        p[1] = std::uint8_t(y * 255 / 199);
        p[2] = 128;
      }
    return b;
  }();
  WriteBmpFile(dir / "picture0.bmp", picture);
  const std::string saver = BuildSaver(
      "ImageCount=1\n[Pictures]\nFile0=picture0.bmp\nFile0TransitionMode=-2\nFile0SceneDuration=60\n"
      "File0ShowCaption=1\nFile0Caption=Morning light\nFile0CaptionPosition=4\n"
      "File0CaptionFontName=DejaVu Sans\nFile0CaptionFontSize=20\nFile0FfsBold=1\n");

  char color[8];
  std::snprintf(color, sizeof color, "%02X%02X%02X", RedOf(kBackground), GreenOf(kBackground),
                BlueOf(kBackground));
  const std::string expected = dir / "expected.bmp";
  const std::string render =
      kBin + "/morvale-render --size " + std::to_string(screen.Width()) + "x" +
      std::to_string(screen.Height()) + " --color " + color +
      " --stretch --fine --progress 100 --caption 'Morning light' --caption-position 4"
      " --font 'DejaVu Sans' --font-size 20 --bold --shadow " + (dir / "splash.bmp") + " " +
      (dir / "picture0.bmp") + " -o " + expected + " >/dev/null";
  ASSERT_EQ(std::system(render.c_str()), 0);

  PlayerProcess show({"/s", "--package", saver}, env);
  ASSERT_TRUE(show.Started());
  EXPECT_TRUE(PlayerProcess::WaitUntil([&] { return screen.HasWindow("Loading"); }, 5s));
  EXPECT_TRUE(PlayerProcess::WaitUntil([&] { return screen.Centre() == kSplash; }, 5s));
  EXPECT_TRUE(DirectoryExists(WorkDirectoryOf(show.Pid())));

  const Bitmap want = LoadPictureFile(expected).Image();
  ASSERT_TRUE(PlayerProcess::WaitUntil([&] { return screen.Centre() != kSplash; }, 5s));
  std::this_thread::sleep_for(200ms);
  const Bitmap shot = screen.Shot();
  ASSERT_EQ(shot.Width(), want.Width());
  ASSERT_EQ(shot.Height(), want.Height());
  Point first{-1, -1};
  const int differing = DifferingPixels(shot, want, first);
  EXPECT_EQ(differing, 0) << "the first picture differs from morvale-render's frame, first at "
                          << first.x << "," << first.y << ": " << PixelAt(shot, first.x, first.y)
                          << " instead of " << PixelAt(want, first.x, first.y);

  PressEscape();
  EXPECT_EQ(show.WaitForExit(), 0);
  EXPECT_EQ(WorkDirectories(), std::vector<std::string>{});
  EXPECT_EQ(screen.MappedWindows(), 0);
}

// 150 pictures, more than a classic player reads, made by morvale-pack: the show decodes each
// from the package as it comes, and the work directory never holds a picture.
TEST_F(ShowMode, AHundredAndFiftyPicturesPlayStraightFromThePackage) {
  auto colour = [](int i) { return RGB(i % 250 + 1, i / 250 + 1, 99); };
  std::string pictures = "ImageCount=150\n[Pictures]\n";
  for (int i = 0; i < 150; ++i) {
    const std::string n = std::to_string(i);
    WriteSolidBmp(dir / ("p" + n + ".bmp"), 8, 6, colour(i));
    pictures += "File" + n + "=p" + n + ".bmp\nFile" + n + "TransitionMode=-2\nFile" + n + "SceneDuration=1\n";
  }
  const std::string saver = BuildSaver(pictures);
  PlayerProcess show({"/s", "--package", saver}, env);
  ASSERT_TRUE(show.Started());
  for (int i = 0; i < 3; ++i)
    EXPECT_TRUE(PlayerProcess::WaitUntil([&] { return screen.Centre() == colour(i); }, 6s)) << "picture " << i;
  const std::string work = WorkDirectoryOf(show.Pid());
  for (const char* sub : {"/pictures", "/splash", "/background"})
    EXPECT_EQ(DirectoryEntries(work + sub), std::vector<std::string>{}) << sub;
  PressEscape();
  EXPECT_EQ(show.WaitForExit(), 0);
  EXPECT_EQ(WorkDirectories(), std::vector<std::string>{});
}

TEST_F(ShowMode, TerminationSignalTakesTheSameWayOut) {
  const std::string saver = BuildSaver("ImageCount=1\n[Pictures]\nFile0=splash.bmp\n");
  PlayerProcess show({"/s", "--package", saver}, env);
  ASSERT_TRUE(PlayerProcess::WaitUntil([&] { return screen.Centre() == kSplash; }, 5s));
  ASSERT_TRUE(DirectoryExists(WorkDirectoryOf(show.Pid())));
  TerminateAndExpectCleanExit(show);
}

TEST_F(ShowMode, XscreensaverModuleDrawsIntoTheGivenWindowAndEndsOnSignal) {
  const std::string saver = BuildSaver("ImageCount=1\n[Pictures]\nFile0=splash.bmp\n");
  const ::Window host = screen.MakeWindow(400, 300);
  env["XSCREENSAVER_WINDOW"] = std::to_string(host);
  PlayerProcess show({"-root", "--package", saver}, env);
  EXPECT_TRUE(PlayerProcess::WaitUntil([&] { return screen.PixelOf(host, 200, 150) == kSplash; }, 5s));
  EXPECT_EQ(screen.MappedWindows(), 1);  // no loading screen, no window of its own
  PressEscape();  // input is xscreensaver's business
  std::this_thread::sleep_for(300ms);
  EXPECT_TRUE(show.Running());
  TerminateAndExpectCleanExit(show);
}

TEST_F(ShowMode, XscreensaverModuleEndsCleanlyWhenItsWindowGoes) {
  const std::string saver = BuildSaver("ImageCount=1\n[Pictures]\nFile0=splash.bmp\n");
  const ::Window host = screen.MakeWindow(300, 200);
  PlayerProcess show({"--window-id", std::to_string(host), "--package", saver}, env);
  ASSERT_TRUE(PlayerProcess::WaitUntil([&] { return screen.PixelOf(host, 150, 100) == kSplash; }, 5s));
  screen.DestroyWindow(host);
  EXPECT_EQ(show.WaitForExit(), 0);
  EXPECT_EQ(WorkDirectories(), std::vector<std::string>{});
}

TEST_F(ShowMode, BarePlayerPlaysTheTestRunFile) {
  WriteSolidBmp(dir / "red.bmp", 16, 12, RGB(220, 0, 0));
  dir.Write("tmp/globalscreensaverini.ini",
            "[Picture]\nImageCount=1\n[Pictures]\nFile0=" + (dir / "red.bmp") +
                "\nFile0TransitionMode=-2\n[ExitOption]\nExitOnKeyPress=0\n");
  PlayerProcess show({"-s"}, env);
  EXPECT_TRUE(PlayerProcess::WaitUntil([&] { return screen.Centre() == RGB(220, 0, 0); }, 6s));
  EXPECT_EQ(WorkDirectories(), std::vector<std::string>{});  // nothing is unpacked
  PressEscape();  // Esc ends it even with ExitOnKeyPress off
  EXPECT_EQ(show.WaitForExit(), 0);
  EXPECT_TRUE(FileExists(dir / "red.bmp"));
}

TEST_F(ShowMode, DamagedPackageShowsItsErrorOnTheShowWindowAndEndsOnEscape) {
  const std::string saver = BuildSaver("ImageCount=1\n[Pictures]\nFile0=splash.bmp\n");
  // Cut the stored files away: the manifest's sizes now reach before the start of the file.
  std::string bytes = ReadFileText(saver);
  const std::size_t manifestAt = bytes.find("[Identify]");
  ASSERT_NE(manifestAt, std::string::npos);
  WriteFileText(dir / "damaged", bytes.substr(manifestAt));
  PlayerProcess show({"/s", "--package", dir / "damaged"}, env, dir / "show.log");
  // White text on black at the top left of the show window, the loading screen gone, no
  // message window anywhere.
  EXPECT_TRUE(PlayerProcess::WaitUntil(
      [&] { return screen.CountColour({24, 24, 424, 64}, RGB(255, 255, 255)) > 50; }, 5s));
  EXPECT_TRUE(PlayerProcess::WaitUntil([&] { return !screen.HasWindow("Loading"); }, 2s));
  EXPECT_EQ(screen.MappedWindows(), 1);
  EXPECT_TRUE(show.Running());
  PressEscape();
  EXPECT_EQ(show.WaitForExit(), 0);
  EXPECT_EQ(WorkDirectories(), std::vector<std::string>{});
  EXPECT_NE(ReadFileText(dir / "show.log").find("package is damaged"), std::string::npos)
      << ReadFileText(dir / "show.log");
}

// A FIFO as the package is refused at once: its error on the show window, Esc ends the show.
TEST_F(ShowMode, AFifoAsThePackageIsRefusedAtOnce) {
  const std::string fifo = dir / "fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  PlayerProcess show({"/s", "--package", fifo}, env, dir / "show.log");
  EXPECT_TRUE(PlayerProcess::WaitUntil(
      [&] { return screen.CountColour({24, 24, 424, 64}, RGB(255, 255, 255)) > 50; }, 5s));
  EXPECT_TRUE(PlayerProcess::WaitUntil([&] { return !screen.HasWindow("Loading"); }, 2s));
  PressEscape();
  EXPECT_EQ(show.WaitForExit(), 0);
  EXPECT_NE(ReadFileText(dir / "show.log").find(fifo + ": not a regular file"), std::string::npos)
      << ReadFileText(dir / "show.log");
}

// Whatever stops the start-up, its message is drawn on the show window below the place of the
// loading screen's text (which the show window covers), and drawn again when the window is
// covered and uncovered.
TEST_F(ShowMode, StartupErrorsAreDrawnOnTheShowWindowAndStayWhenExposedAgain) {
  const std::string saver = BuildSaver("ImageCount=1\n[Pictures]\nFile0=splash.bmp\n");
  const std::string bytes = ReadFileText(saver);
  WriteFileText(dir / "cut", bytes.substr(0, bytes.size() / 2));
  std::string noise(5000, '\0');
  for (std::size_t i = 0; i < noise.size(); ++i) noise[i] = char((i * 7919 + 13) % 251);
  WriteFileText(dir / "random.bin", noise);
  WriteFileText(dir / "notes.txt", "Nothing but words here.\n");
  WriteFileText(dir / "empty", "");
  ::mkdir((dir / "folder").c_str(), 0700);
  const Rect belowLoadingText{0, 50, std::min(screen.Width(), 640), std::min(screen.Height(), 300)};
  auto messageDrawn = [&] { return screen.CountColour(belowLoadingText, RGB(255, 255, 255)) > 50; };
  for (const char* name : {"cut", "random.bin", "notes.txt", "empty", "folder", "missing"}) {
    SCOPED_TRACE(name);
    PlayerProcess show({"/s", "--package", dir / name}, env, dir / "show.log");
    EXPECT_TRUE(PlayerProcess::WaitUntil(messageDrawn, 5s)) << ReadFileText(dir / "show.log");
    EXPECT_TRUE(PlayerProcess::WaitUntil([&] { return !screen.HasWindow("Loading"); }, 2s));
    const ::Window cover = screen.MakeWindow(screen.Width(), screen.Height());
    EXPECT_FALSE(messageDrawn());
    screen.DestroyWindow(cover);
    EXPECT_TRUE(PlayerProcess::WaitUntil(messageDrawn, 2s)) << "not drawn again when exposed";
    EXPECT_TRUE(show.Running());
    PressEscape();
    EXPECT_EQ(show.WaitForExit(), 0);
    EXPECT_EQ(WorkDirectories(), std::vector<std::string>{});
  }
}

TEST_F(ShowMode, ASignalWhileThePackageIsUnpackedEndsTheShowCleanly) {
  const std::string saver = BuildSaver(BigMusic());
  PlayerProcess show({"/s", "--package", saver}, env);
  ASSERT_TRUE(PlayerProcess::WaitUntil(
      [&] { return !WorkDirectories().empty() || !show.Running(); }, 10s));
  EXPECT_GT(screen.CountColour({24, 24, 265, 45}, RGB(255, 255, 255)), 20)
      << "\"Loading in progress...\" is seen";
  ASSERT_TRUE(show.Signal(SIGTERM));
  EXPECT_EQ(show.WaitForExit(), 0);
  EXPECT_EQ(WorkDirectories(), std::vector<std::string>{});
}

// Whether the process has reached main: from its first line the termination signals are held
// (blocked) until a watch handles them (caught).
bool TerminationSignalsHeldOrCaught(pid_t pid) {
  std::istringstream status(ReadFileText("/proc/" + std::to_string(pid) + "/status"));
  const unsigned long long term = 1ull << (SIGTERM - 1);
  unsigned long long blocked = 0, caught = 0;
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("SigBlk:", 0) == 0) blocked = std::stoull(line.substr(7), nullptr, 16);
    if (line.rfind("SigCgt:", 0) == 0) caught = std::stoull(line.substr(7), nullptr, 16);
  }
  return ((blocked | caught) & term) != 0;
}

// A termination signal at any moment of the start-up, from the first line of main on, ends the
// show with exit code 0 and its work directory gone; none kills it by the default action.
TEST_F(ShowMode, TerminationSignalsInTheFirstMomentsEndTheShowCleanly) {
  const std::string saver = BuildSaver("ImageCount=1\n[Pictures]\nFile0=splash.bmp\n");
  const int signals[] = {SIGTERM, SIGINT, SIGHUP};
  int sent = 0;
  for (const std::chrono::microseconds after :
       std::vector<std::chrono::microseconds>{0us, 500us, 2ms, 5ms, 10ms, 20ms, 40ms, 80ms, 150ms, 300ms}) {
    const int signal = signals[sent++ % 3];
    SCOPED_TRACE("signal " + std::to_string(signal) + " " + std::to_string(after.count()) + " us after main");
    PlayerProcess show({"/s", "--package", saver}, env);
    const auto giveUp = std::chrono::steady_clock::now() + 5s;
    while (!TerminationSignalsHeldOrCaught(show.Pid()) && std::chrono::steady_clock::now() < giveUp)
      std::this_thread::sleep_for(100us);
    std::this_thread::sleep_for(after);
    ASSERT_TRUE(show.Signal(signal));
    EXPECT_EQ(show.WaitForExit(), 0);
    EXPECT_EQ(WorkDirectories(), std::vector<std::string>{});
  }
}

// The processor time process pid has used, in clock ticks (from /proc).
long long CpuTicks(pid_t pid) {
  const std::string stat = ReadFileText("/proc/" + std::to_string(pid) + "/stat");
  std::istringstream fields(stat.substr(stat.rfind(')') + 2));
  std::string field;
  long long ticks = 0;
  for (int i = 3; i <= 15 && fields >> field; ++i)
    if (i >= 14) ticks += std::stoll(field);  // utime, stime
  return ticks;
}

// A picture whose decode takes a good part of a second: a valid 32768x4577 PNG, whose 450 MB of
// rows must all be inflated whatever the reduction. SIGTERM while it decodes ends the show at
// once (the decode runs off the loop's thread and is dropped). The bound is generous for a busy
// machine; demo/measure-stop-latency measures the figure.
TEST_F(ShowMode, ASignalWhileAHugePictureDecodesEndsTheShowAtOnce) {
  PngLayout huge;
  huge.width = 32768;
  huge.height = 4577;
  huge.compressionLevel = 1;  // quick to write; as slow to inflate
  huge.rowsAlike = true;
  huge.samples = [](int x, int) { return std::array<std::uint16_t, 4>{std::uint16_t(x / 256 % 2 * 200), 60, 90, 0}; };
  const Bytes png = EncodePng(huge);
  WriteFile(dir / "huge.png", png);
  const std::string saver = BuildSaver("ImageCount=1\n[Pictures]\nFile0=huge.png\n");
  PlayerProcess show({"/s", "--package", saver}, env);
  // The splash stands, the process idle, until the first scene's picture starts decoding.
  ASSERT_TRUE(PlayerProcess::WaitUntil([&] { return screen.CountColour({0, 0, 800, 600}, kSplash) > 0; }, 10s));
  const long long idle = CpuTicks(show.Pid());
  const long long tick = sysconf(_SC_CLK_TCK);
  ASSERT_TRUE(PlayerProcess::WaitUntil([&] { return CpuTicks(show.Pid()) - idle >= tick / 10; }, 10s))
      << "the decode never started";
  const auto sent = std::chrono::steady_clock::now();
  ASSERT_TRUE(show.Signal(SIGTERM));
  EXPECT_EQ(show.WaitForExit(), 0);
  EXPECT_LT(std::chrono::steady_clock::now() - sent, 2s);
  EXPECT_EQ(WorkDirectories(), std::vector<std::string>{});
}

// Without a window manager the loading screen has the keys until the show window takes the
// focus, and the show window may not be there yet: Esc pressed on it ends the show the usual way,
// with the work directory gone.
TEST_F(ShowMode, EscOnTheLoadingScreenEndsTheShowCleanly) {
  const std::string saver = BuildSaver(BigMusic());
  PlayerProcess show({"/s", "--package", saver}, env, dir / "show.log");
  ::Window loading = 0;
  ASSERT_TRUE(PlayerProcess::WaitUntil(
      [&] { return (loading = screen.MappedWindowNamed("Loading")) != 0 || !show.Running(); }, 10s));
  ASSERT_NE(loading, 0u) << "the show ended before its loading screen: " << ReadFileText(dir / "show.log");
  ASSERT_TRUE(screen.PressKeyOn(loading, XK_Escape)) << "the loading screen went before Esc came";
  EXPECT_EQ(show.WaitForExit(), 0) << "Esc on the loading screen is lost";
  EXPECT_EQ(WorkDirectories(), std::vector<std::string>{});
}

TEST_F(ShowMode, TwoShowsAtOnceKeepTheirOwnWorkDirectoriesAndALeftOverOneGoes) {
  const std::string saver = BuildSaver("ImageCount=1\n[Pictures]\nFile0=splash.bmp\n");
  const std::string leftOver = WorkDirectoryOf(EndedProcessId());  // of a show killed outright
  ::mkdir(leftOver.c_str(), 0700);
  dir.Write(leftOver.substr(dir.Path().size() + 1) + "/screensaversetup.ini", "[Picture]\n");
  // One module a monitor, as xscreensaver runs them.
  const ::Window left = screen.MakeWindow(300, 200, 0), right = screen.MakeWindow(300, 200, 400);
  PlayerProcess first({"--window-id", std::to_string(left), "--package", saver}, env);
  ASSERT_TRUE(PlayerProcess::WaitUntil([&] { return screen.PixelOf(left, 150, 100) == kSplash; }, 5s));
  PlayerProcess second({"--window-id", std::to_string(right), "--package", saver}, env);
  ASSERT_TRUE(PlayerProcess::WaitUntil([&] { return screen.PixelOf(right, 150, 100) == kSplash; }, 5s));
  EXPECT_FALSE(DirectoryExists(leftOver));
  const std::string firstManifest = WorkDirectoryOf(first.Pid()) + "/screensaversetup.ini";
  EXPECT_TRUE(FileExists(firstManifest));
  EXPECT_TRUE(FileExists(WorkDirectoryOf(second.Pid()) + "/screensaversetup.ini"));

  TerminateAndExpectCleanExit(second);
  EXPECT_TRUE(first.Running());
  EXPECT_TRUE(FileExists(firstManifest)) << "the second show's end leaves the first one's files";
  TerminateAndExpectCleanExit(first);
  EXPECT_EQ(WorkDirectories(), std::vector<std::string>{});
  screen.DestroyWindow(left);
  screen.DestroyWindow(right);
}

// Losing the keyboard focus to another window ends the show, under a window manager and
// without one, on X servers of the test's own.
TEST_F(ShowMode, LosingTheFocusEndsTheShowWithAndWithoutAWindowManager) {
  const std::string saver = BuildSaver(
      "ImageCount=1\n[Pictures]\nFile0=splash.bmp\n[ExitOption]\nExitOnMouseMove=0\n"
      "ExitOnMouseClick=0\nExitOnKeyPress=0\n");
  for (const bool windowManager : {false, true}) {
    SCOPED_TRACE(windowManager ? "openbox" : "no window manager");
    PrivateXServer server;
    ASSERT_TRUE(server.Ready());
    std::map<std::string, std::string> showEnv = env;
    showEnv["DISPLAY"] = server.Display();
    XScreen own(server.Display().c_str());
    ASSERT_TRUE(own.Open());
    std::unique_ptr<ChildProcess> manager;
    if (windowManager) {
      manager = std::make_unique<ChildProcess>(std::vector<std::string>{"openbox"}, showEnv, "/dev/null");
      ASSERT_TRUE(PlayerProcess::WaitUntil([&] { return own.HasWindowManager(); }, 10s));
    }
    PlayerProcess show({"/s", "--package", saver}, showEnv);
    ASSERT_TRUE(PlayerProcess::WaitUntil([&] { return own.Centre() == kSplash; }, 10s))
        << (show.Running() ? "the show runs but its splash is not up" : "the show ended before its splash");
    EXPECT_TRUE(PlayerProcess::WaitUntil([&] { return own.FocusedName() == "Screen Saver"; }, 3s))
        << "the show window takes the keyboard focus; it is on " << own.FocusedName();
    std::this_thread::sleep_for(300ms);
    ASSERT_TRUE(show.Running()) << "nothing but another window ends it";

    const ::Window other = own.MakeWindow(200, 100, 0, "other");
    if (windowManager) {
      const std::string activate = "DISPLAY=" + server.Display() + " xdotool windowactivate " +
                                   std::to_string(other) + " >/dev/null 2>&1";
      EXPECT_EQ(std::system(activate.c_str()), 0);
    } else {
      own.Focus(other);
    }
    EXPECT_EQ(show.WaitForExit(5s), 0);
    EXPECT_FALSE(DirectoryExists(WorkDirectoryOf(show.Pid())));
  }
}

// Two monitors side by side, the pointer on the right one: the show plays there and the left
// one is black (the desktop is white) for as long as the show lasts, under a window manager
// and without one. The black window takes neither the focus nor the show's input away: a click
// on it is a click on the show, and Esc or another window still ends the show.
TEST_F(ShowMode, PlaysOnThePointersMonitorAndBlanksTheOther) {
  constexpr TColor kDesktop = RGB(255, 255, 255), kBlack = RGB(0, 0, 0);
  const Rect left{0, 0, 400, 300}, right{400, 0, 800, 300};
  const Rect rightMiddle{590, 140, 610, 160};
  struct Case {
    bool windowManager;
    bool clickEnds;  // ExitOnMouseClick; the other exits are off
  };
  for (const Case c : {Case{false, false}, Case{false, true}, Case{true, false}, Case{true, true}}) {
    SCOPED_TRACE(std::string(c.windowManager ? "openbox" : "no window manager") +
                 (c.clickEnds ? ", a click ends the show" : ", a click does not end the show"));
    const std::string saver = BuildSaver(
        "ImageCount=1\n[Pictures]\nFile0=splash.bmp\n[ExitOption]\nExitOnMouseMove=0\nExitOnKeyPress=0\n"
        "ExitOnMouseClick=" + std::string(c.clickEnds ? "1" : "0") + "\n");
    SplitXServer server(800, 300, {left, right}, kDesktop);
    ASSERT_TRUE(server.Ready());
    XScreen& own = server.Screen();
    const std::map<std::string, std::string> showEnv = server.Env(env);
    const auto xdotool = [&](const std::string& args) { return server.Xdotool(args); };
    std::unique_ptr<ChildProcess> manager;
    if (c.windowManager) {
      manager = std::make_unique<ChildProcess>(std::vector<std::string>{"openbox"}, showEnv, "/dev/null");
      ASSERT_TRUE(PlayerProcess::WaitUntil([&] { return own.HasWindowManager(); }, 10s));
    }
    ASSERT_EQ(xdotool("mousemove 600 150"), 0);

    PlayerProcess show({"/s", "--package", saver}, showEnv);
    ASSERT_TRUE(PlayerProcess::WaitUntil([&] { return own.CountColour(rightMiddle, kSplash) == 400; }, 10s))
        << (show.Running() ? "the splash is not on the right monitor" : "the show ended before its splash");
    EXPECT_TRUE(PlayerProcess::WaitUntil([&] { return own.FocusedName() == "Screen Saver"; }, 3s))
        << "the show window takes the keyboard focus; it is on " << own.FocusedName();
    EXPECT_EQ(own.CountColour(left, kBlack), left.Width() * left.Height());

    ASSERT_EQ(xdotool("mousemove 200 150 click 1"), 0);
    if (c.clickEnds) {
      EXPECT_EQ(show.WaitForExit(5s), 0) << "a click on the black monitor is a click on the show";
    } else {
      std::this_thread::sleep_for(300ms);
      ASSERT_TRUE(show.Running());
      EXPECT_EQ(own.FocusedName(), "Screen Saver") << "the black window never takes the focus";
      EXPECT_EQ(own.CountColour(left, kBlack), left.Width() * left.Height());
      if (c.windowManager) {
        const ::Window other = own.MakeWindow(200, 100, 0, "other");
        EXPECT_EQ(xdotool("windowactivate " + std::to_string(other)), 0);
      } else {
        EXPECT_EQ(xdotool("key Escape"), 0);
      }
      EXPECT_EQ(show.WaitForExit(5s), 0);
    }
    EXPECT_FALSE(own.HasWindow("Blank"));
    if (!c.windowManager) {
      EXPECT_TRUE(PlayerProcess::WaitUntil(
          [&] { return own.CountColour(left, kDesktop) == left.Width() * left.Height(); }, 2s));
    }
  }
}

// A caption keeps its physical size on a denser screen: at Xft.dpi 192 it covers about four
// times the pixels it covers at 96.
TEST_F(ShowMode, CaptionsFollowTheDisplaysDensity) {
  const std::string saver = BuildSaver(
      "ImageCount=1\n[Pictures]\nFile0=splash.bmp\nFile0TransitionMode=-2\nFile0SceneDuration=60\n"
      "File0ShowCaption=1\nFile0Caption=HiDPI\nFile0CaptionPosition=4\n"
      "File0CaptionFontName=DejaVu Sans\nFile0CaptionFontSize=14\n");
  int white[2] = {0, 0};
  for (const int dpi : {96, 192}) {
    PrivateXServer server;
    ASSERT_TRUE(server.Ready());
    XScreen own(server.Display().c_str());
    ASSERT_TRUE(own.Open());
    if (dpi != 96) own.SetResources("Xft.dpi:\t" + std::to_string(dpi) + "\n");
    std::map<std::string, std::string> showEnv = env;
    showEnv["DISPLAY"] = server.Display();
    PlayerProcess show({"/s", "--package", saver}, showEnv);
    const Rect all{0, 0, own.Width(), own.Height()};
    // After the loading screen's white text, the splash; then the picture with its caption.
    ASSERT_TRUE(PlayerProcess::WaitUntil([&] { return own.Centre() == kSplash; }, 10s));
    ASSERT_TRUE(PlayerProcess::WaitUntil([&] { return own.CountColour(all, RGB(255, 255, 255)) > 0; }, 10s));
    std::this_thread::sleep_for(300ms);
    white[dpi / 96 - 1] = own.CountColour(all, RGB(255, 255, 255));
  }
  EXPECT_GT(white[0], 20);
  EXPECT_GT(white[1], 3 * white[0]) << white[0] << " white pixels at 96 dpi, " << white[1] << " at 192";
  EXPECT_LT(white[1], 5 * white[0]) << white[0] << " white pixels at 96 dpi, " << white[1] << " at 192";
}


// A display that still gives no connection after the few tries a busy one gets: the show says
// which display and why, and ends with 1. All four start at once; each waits out the tries.
// The start-up tries a display that does not answer for three seconds before it gives up; a
// termination signal meanwhile, while the loop cannot run, ends the show at once (exit code 0,
// as every signalled end), not after the tries. The bound is generous for a busy machine.
TEST(ShowModeWithoutDisplay, ASignalWhileTheDisplayIsTriedEndsTheShowAtOnce) {
  ScratchDirectory dir;
  const std::string silent = ":987";
  if (FileExists("/tmp/.X11-unix/X987") || FileExists("/tmp/.X987-lock")) GTEST_SKIP() << silent << " is taken";
  PlayerProcess show({"/s"}, {{"DISPLAY", silent}, {"XDG_RUNTIME_DIR", dir.Path()}, {"TMPDIR", dir.Path()}});
  const auto giveUp = std::chrono::steady_clock::now() + 5s;
  while (!TerminationSignalsHeldOrCaught(show.Pid()) && std::chrono::steady_clock::now() < giveUp)
    std::this_thread::sleep_for(1ms);
  std::this_thread::sleep_for(300ms);
  ASSERT_TRUE(show.Running());
  const auto sent = std::chrono::steady_clock::now();
  ASSERT_TRUE(show.Signal(SIGTERM));
  EXPECT_EQ(show.WaitForExit(), 0);
  EXPECT_LT(std::chrono::steady_clock::now() - sent, 1500ms);
  for (const std::string& name : DirectoryEntries(dir.Path()))
    EXPECT_NE(name.rfind("screensavertempdirectory", 0), 0u) << name;
}

TEST(ShowModeWithoutDisplay, SaysWhichDisplayGaveNoConnectionAndWhy) {
  ScratchDirectory dir;
  // A number no test server takes, and a server that lets in only holders of its cookie.
  const std::string silent = ":987";
  if (FileExists("/tmp/.X11-unix/X987") || FileExists("/tmp/.X987-lock")) GTEST_SKIP() << silent << " is taken";
  const std::string cookie = "xauth -q -f " + (dir / "server.auth") + " add :0 . 0123456789abcdef0123456789abcdef";
  ASSERT_EQ(std::system(cookie.c_str()), 0);
  PrivateXServer guarded("320x240", {"-auth", dir / "server.auth"});
  ASSERT_TRUE(guarded.Ready());

  struct Case {
    std::string display, log, cause;
  };
  const std::vector<Case> cases{
      {"", "unset.log", "DISPLAY names none"},
      {"nowhere", "name.log", "\"nowhere\" in DISPLAY is no display name"},
      {silent, "silent.log", "no X server answers on display \"" + silent + "\""},
      {guarded.Display(), "refused.log", "the X server of display \"" + guarded.Display() + "\" refused the connection"},
  };
  std::vector<std::unique_ptr<PlayerProcess>> shows;
  for (const Case& c : cases)
    shows.push_back(std::make_unique<PlayerProcess>(
        std::vector<std::string>{"/s"},
        std::map<std::string, std::string>{{"DISPLAY", c.display}, {"XAUTHORITY", dir / "none"},
                                           {"XDG_RUNTIME_DIR", dir.Path()}},
        dir / c.log));
  for (std::size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].display);
    EXPECT_EQ(shows[i]->WaitForExit(), 1);
    // Xlib may have said its own piece first.
    const std::string log = ReadFileText(dir / cases[i].log);
    const std::string message = "morvalesaver: the show needs an X display, and " + cases[i].cause + ".\n";
    EXPECT_TRUE(log.size() >= message.size() && log.compare(log.size() - message.size(), message.size(), message) == 0)
        << log;
  }
}

}  // namespace
}  // namespace morvale::test

namespace morvale::test {
namespace {

// A Wayland session as most Linux desktops have one now: weston (its headless backend) with
// XWayland for X programs, both WAYLAND_DISPLAY and DISPLAY set. The compositor keeps its
// socket in the show's runtime directory.
class WaylandSession : public ShowMode {
 protected:
  void SetUp() override {
    ShowMode::SetUp();
    if (IsSkipped()) return;
    if (std::system("command -v weston >/dev/null && command -v Xwayland >/dev/null") != 0)
      GTEST_SKIP() << "needs weston and Xwayland";
    compositor = std::make_unique<ChildProcess>(
        std::vector<std::string>{"weston", "--backend=headless-backend.so", "--xwayland",
                                 "--socket=morvale-test", "--width=800", "--height=600", "--idle-time=0"},
        std::map<std::string, std::string>{{"XDG_RUNTIME_DIR", dir / "run"}}, dir / "weston.log");
    std::smatch found;
    const std::regex listening("xserver listening on display (:[0-9]+)");
    std::string log;
    ASSERT_TRUE(PlayerProcess::WaitUntil(
        [&] { return std::regex_search(log = ReadFileText(dir / "weston.log"), found, listening); }, 10s))
        << log;
    xDisplay = found[1];
    env["WAYLAND_DISPLAY"] = "morvale-test";
    env["XDG_SESSION_TYPE"] = "wayland";
    env["DISPLAY"] = xDisplay;
  }

  std::unique_ptr<ChildProcess> compositor;
  std::string xDisplay;
};

TEST_F(WaylandSession, TheShowPlaysThroughXWaylandAndEndsOnEscape) {
  const std::string saver = BuildSaver("ImageCount=1\n[Pictures]\nFile0=splash.bmp\n");
  XScreen xwayland(xDisplay.c_str());  // the first X client starts XWayland
  ASSERT_TRUE(xwayland.Open());
  const std::vector<std::string> before = DirectoryEntries(dir / "run");
  PlayerProcess show({"/s", "--package", saver}, env, dir / "show.log");
  ::Window shown = 0;
  ASSERT_TRUE(PlayerProcess::WaitUntil(
      [&] { return (shown = xwayland.MappedWindowNamedInFrame("Screen Saver")) != 0 || !show.Running(); }, 10s));
  ASSERT_NE(shown, 0u) << "no show window on XWayland's screen: " << ReadFileText(dir / "show.log");
  EXPECT_TRUE(PlayerProcess::WaitUntil([&] { return xwayland.PixelOf(shown, 400, 300) == kSplash; }, 5s));
  ASSERT_TRUE(xwayland.PressKeyOn(shown, XK_Escape));
  EXPECT_EQ(show.WaitForExit(), 0);
  EXPECT_EQ(DirectoryEntries(dir / "run"), before) << "left behind in $XDG_RUNTIME_DIR";
  EXPECT_EQ(ReadFileText(dir / "show.log").find("CRITICAL"), std::string::npos) << ReadFileText(dir / "show.log");
}

TEST_F(WaylandSession, WithoutAnXDisplayTheShowSaysSoAndEndsAtOnce) {
  env["DISPLAY"] = "";
  PlayerProcess show({"/s"}, env, dir / "show.log");
  EXPECT_EQ(show.WaitForExit(2s), 1);
  EXPECT_NE(ReadFileText(dir / "show.log").find("the show needs an X display"), std::string::npos)
      << ReadFileText(dir / "show.log");
}

}  // namespace
}  // namespace morvale::test
