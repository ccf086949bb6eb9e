// Show mode of the real program under the X server: the loading screen, the splash picture,
// the first picture as morvale-render composes it, and the ways out (Esc, SIGTERM, the error
// of a damaged package), with the work directory gone afterwards.
#include <signal.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <map>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "integration/PlayerProcess.h"
#include "platform/FileSystem.h"
#include "platform/PictureFile.h"
#include "raster/Picture.h"
#include "support/BmpWriter.h"
#include "support/ScratchDirectory.h"

// Last: Xlib's macros would clash with names above.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace morvale::test {
namespace {

using namespace std::chrono_literals;
const std::string kBin = MORVALE_BIN_DIR;

constexpr TColor kSplash = RGB(240, 240, 40);
constexpr TColor kBackground = RGB(20, 40, 80);

class XScreen {
 public:
  XScreen() : display_(XOpenDisplay(nullptr)) {}
  ~XScreen() {
    if (display_) XCloseDisplay(display_);
  }
  bool Open() const { return display_ != nullptr; }
  int Width() const { return DisplayWidth(display_, DefaultScreen(display_)); }
  int Height() const { return DisplayHeight(display_, DefaultScreen(display_)); }

  Bitmap Shot() const {
    const int w = Width(), h = Height();
    XImage* image = XGetImage(display_, DefaultRootWindow(display_), 0, 0, w, h, AllPlanes, ZPixmap);
    Bitmap shot(w, h);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const unsigned long p = XGetPixel(image, x, y);
        std::uint8_t* d = shot.Row(y) + 3 * x;
        d[0] = p & 0xFF;
        d[1] = (p >> 8) & 0xFF;
        d[2] = (p >> 16) & 0xFF;
      }
    XDestroyImage(image);
    return shot;
  }
  TColor Centre() const {
    XImage* image = XGetImage(display_, DefaultRootWindow(display_), Width() / 2, Height() / 2, 1, 1,
                              AllPlanes, ZPixmap);
    const unsigned long p = XGetPixel(image, 0, 0);
    XDestroyImage(image);
    return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
  }
  // Whether a top-level window of that name is mapped.
  bool HasWindow(const std::string& name) const {
    ::Window root, parent, *children = nullptr;
    unsigned count = 0;
    bool found = false;
    XQueryTree(display_, DefaultRootWindow(display_), &root, &parent, &children, &count);
    for (unsigned i = 0; i < count && !found; ++i) {
      char* title = nullptr;
      XWindowAttributes attributes;
      if (XFetchName(display_, children[i], &title) && title) {
        found = name == title && XGetWindowAttributes(display_, children[i], &attributes) &&
                attributes.map_state == IsViewable;
        XFree(title);
      }
    }
    if (children) XFree(children);
    return found;
  }
  // A mapped top-level window of the test's own, as xscreensaver makes one for its module.
  ::Window MakeWindow(int width, int height) {
    const ::Window w = XCreateSimpleWindow(display_, DefaultRootWindow(display_), 0, 0, width,
                                           height, 0, 0, 0);
    XMapWindow(display_, w);
    XSync(display_, False);
    return w;
  }
  void DestroyWindow(::Window w) {
    XDestroyWindow(display_, w);
    XSync(display_, False);
  }
  TColor PixelOf(::Window w, int x, int y) const {
    XImage* image = XGetImage(display_, w, x, y, 1, 1, AllPlanes, ZPixmap);
    if (!image) return 0;
    const unsigned long p = XGetPixel(image, 0, 0);
    XDestroyImage(image);
    return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
  }
  int MappedWindows() const {
    ::Window root, parent, *children = nullptr;
    unsigned count = 0;
    int mapped = 0;
    XQueryTree(display_, DefaultRootWindow(display_), &root, &parent, &children, &count);
    for (unsigned i = 0; i < count; ++i) {
      XWindowAttributes attributes;
      if (XGetWindowAttributes(display_, children[i], &attributes) && attributes.map_state == IsViewable)
        ++mapped;
    }
    if (children) XFree(children);
    return mapped;
  }

 private:
  Display* display_;
};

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
  std::string WorkDirectory() const { return dir / "run/screensavertempdirectory"; }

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
    EXPECT_FALSE(DirectoryExists(WorkDirectory()));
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
  EXPECT_TRUE(DirectoryExists(WorkDirectory()));

  const Bitmap want = LoadPictureFile(expected).Image();
  ASSERT_TRUE(PlayerProcess::WaitUntil([&] { return screen.Centre() != kSplash; }, 5s));
  std::this_thread::sleep_for(200ms);
  const Bitmap shot = screen.Shot();
  ASSERT_EQ(shot.Width(), want.Width());
  ASSERT_EQ(shot.Height(), want.Height());
  int differing = 0;
  Point first{-1, -1};
  for (int y = 0; y < shot.Height(); ++y)
    for (int x = 0; x < shot.Width(); ++x)
      if (PixelAt(shot, x, y) != PixelAt(want, x, y) && differing++ == 0) first = {x, y};
  EXPECT_EQ(differing, 0) << "the first picture differs from morvale-render's frame, first at "
                          << first.x << "," << first.y << ": " << PixelAt(shot, first.x, first.y)
                          << " instead of " << PixelAt(want, first.x, first.y);

  PressEscape();
  EXPECT_EQ(show.WaitForExit(), 0);
  EXPECT_FALSE(DirectoryExists(WorkDirectory()));
  EXPECT_EQ(screen.MappedWindows(), 0);
}

TEST_F(ShowMode, TerminationSignalTakesTheSameWayOut) {
  const std::string saver = BuildSaver("ImageCount=1\n[Pictures]\nFile0=splash.bmp\n");
  PlayerProcess show({"/s", "--package", saver}, env);
  ASSERT_TRUE(PlayerProcess::WaitUntil([&] { return screen.Centre() == kSplash; }, 5s));
  ASSERT_TRUE(DirectoryExists(WorkDirectory()));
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
  EXPECT_FALSE(DirectoryExists(WorkDirectory()));
}

TEST_F(ShowMode, BarePlayerPlaysTheTestRunFile) {
  WriteSolidBmp(dir / "red.bmp", 16, 12, RGB(220, 0, 0));
  dir.Write("tmp/globalscreensaverini.ini",
            "[Picture]\nImageCount=1\n[Pictures]\nFile0=" + (dir / "red.bmp") +
                "\nFile0TransitionMode=-2\n[ExitOption]\nExitOnKeyPress=0\n");
  PlayerProcess show({"-s"}, env);
  EXPECT_TRUE(PlayerProcess::WaitUntil([&] { return screen.Centre() == RGB(220, 0, 0); }, 6s));
  EXPECT_FALSE(DirectoryExists(WorkDirectory()));  // nothing is unpacked
  PressEscape();  // Esc ends it even with ExitOnKeyPress off
  EXPECT_EQ(show.WaitForExit(), 0);
  EXPECT_TRUE(FileExists(dir / "red.bmp"));
}

TEST_F(ShowMode, DamagedPackageShowsItsErrorAndEndsOnEscape) {
  const std::string saver = BuildSaver("ImageCount=1\n[Pictures]\nFile0=splash.bmp\n");
  // Cut the stored files away: the manifest's sizes now reach before the start of the file.
  std::string bytes = ReadFileText(saver);
  const std::size_t manifestAt = bytes.find("[Identify]");
  ASSERT_NE(manifestAt, std::string::npos);
  WriteFileText(dir / "damaged", bytes.substr(manifestAt));
  PlayerProcess show({"/s", "--package", dir / "damaged"}, env);
  EXPECT_TRUE(PlayerProcess::WaitUntil([&] { return screen.MappedWindows() >= 3; }, 5s))
      << "loading screen, show window and the message";
  std::this_thread::sleep_for(300ms);
  EXPECT_TRUE(show.Running());
  PressEscape();
  EXPECT_EQ(show.WaitForExit(), 0);
  EXPECT_FALSE(DirectoryExists(WorkDirectory()));
}

}  // namespace
}  // namespace morvale::test
