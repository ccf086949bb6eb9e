// Preview mode as the display control panel uses it: the player draws into a window the test
// makes, and ends when the test destroys that window.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "integration/PlayerProcess.h"
#include "raster/Bitmap.h"
#include "screensaver/PreviewBuiltinPicture.h"
#include "screensaver/PreviewPicture.h"
#include "support/BmpWriter.h"
#include "support/ScratchDirectory.h"

// Last: Xlib's macros (None, Status, ...) would clash with the names above.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace morvale::test {
namespace {

using namespace std::chrono_literals;

// The preview area of a pretend control panel: a top-level window of the test's own.
class HostWindow {
 public:
  HostWindow(int width, int height) {
    // A busy X server may refuse a new client for a moment, as the player also allows for.
    PlayerProcess::WaitUntil([&] { return (display_ = XOpenDisplay(nullptr)) != nullptr; }, 3s);
    if (!display_) return;
    // The preview's window may go at any moment; a failed request shows in the results.
    XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    window_ = XCreateSimpleWindow(display_, DefaultRootWindow(display_), 10, 10, unsigned(width), unsigned(height),
                                  0, 0, BlackPixel(display_, DefaultScreen(display_)));
    XMapWindow(display_, window_);
    XSync(display_, False);
  }
  ~HostWindow() {
    if (!display_) return;
    Destroy();
    XCloseDisplay(display_);
  }
  bool Ok() const { return display_ && window_; }
  std::string Id() const { return std::to_string(window_); }

  // The one child window the preview made, or 0.
  ::Window Child() {
    ::Window root, parent, *children = nullptr;
    unsigned count = 0;
    ::Window child = 0;
    if (XQueryTree(display_, window_, &root, &parent, &children, &count) && count == 1) child = children[0];
    if (children) XFree(children);
    return child;
  }

  // The child's pixels as a bitmap (blue, green, red), or an empty bitmap.
  Bitmap Capture(::Window child, int width, int height) {
    Bitmap out;
    XWindowAttributes attrs;
    if (!XGetWindowAttributes(display_, child, &attrs) || attrs.map_state != IsViewable) return out;
    XImage* image = XGetImage(display_, child, 0, 0, unsigned(width), unsigned(height), AllPlanes, ZPixmap);
    if (!image) return out;
    out = Bitmap(width, height);
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        unsigned long p = XGetPixel(image, x, y);
        std::uint8_t* o = out.Row(y) + 3 * x;
        o[0] = std::uint8_t(p & 0xFF);
        o[1] = std::uint8_t((p >> 8) & 0xFF);
        o[2] = std::uint8_t((p >> 16) & 0xFF);
      }
    XDestroyImage(image);
    return out;
  }

  void Destroy() {
    if (!window_) return;
    XDestroyWindow(display_, window_);
    XSync(display_, False);
    window_ = 0;
  }

 private:
  Display* display_ = nullptr;
  ::Window window_ = 0;
};

class PreviewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs an X server";
    ::chmod(runtime.Path().c_str(), 0700);
    std::filesystem::create_directories(tmp);
  }

  // Builds a screen saver whose preview image has the given bytes and type.
  std::string MakeScreensaver(const std::string& previewName, const std::string& previewBytes) {
    if (!previewName.empty()) src.Write(previewName, previewBytes);
    const std::string ini = src.Write(
        "show.ini", "[Identify]\nId=preview-test\n[CustomizePreviewDlg]\nPreviewLink=https://example.org/\n" +
                        (previewName.empty() ? std::string() : "PreviewImage=" + previewName + "\n"));
    const std::string saver = src / "Harbour.scr";
    const std::string command = std::string(MORVALE_BIN_DIR) + "/morvale-pack build '" + ini + "' '" + saver + "' --bare --allow-empty";
    EXPECT_EQ(std::system((command + " >/dev/null").c_str()), 0) << command;
    return saver;
  }

  // Runs the preview in a host window of the given size until its picture is up; returns what
  // the window shows. Leaves the process running.
  Bitmap ShowPreview(const std::string& saver, HostWindow& host, int width, int height) {
    process = std::make_unique<PlayerProcess>(std::vector<std::string>{"--package", saver, "/p", host.Id()},
                                              std::map<std::string, std::string>{{"XDG_RUNTIME_DIR", runtime.Path()},
                                                                                 {"TMPDIR", tmp}});
    EXPECT_TRUE(process->Started());
    ::Window child = 0;
    EXPECT_TRUE(PlayerProcess::WaitUntil([&] { return (child = host.Child()) != 0 || !process->Running(); }, 10s))
        << "no preview window";
    if (!child) return {};
    // The picture is painted on the first expose; wait until the window stops changing from black.
    Bitmap shot;
    PlayerProcess::WaitUntil(
        [&] {
          shot = host.Capture(child, width, height);
          return !shot.Empty() && PixelAt(shot, width / 2, height / 2) != 0;
        },
        10s);
    return shot;
  }

  ScratchDirectory src, runtime, tmpParent;
  std::string tmp = tmpParent / "tmp";
  std::unique_ptr<PlayerProcess> process;
};

TEST_F(PreviewTest, ThePackagesPictureFillsTheHostWindowAndTheProgramEndsWithIt) {
  // four quarters of different colours, stretched from 40 x 30 to 300 x 120
  Bitmap quarters(40, 30);
  const TColor colours[4] = {RGB(250, 0, 0), RGB(0, 250, 0), RGB(0, 0, 250), RGB(250, 250, 0)};
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 40; ++x) {
      TColor c = colours[(y / 15) * 2 + x / 20];
      std::uint8_t* p = quarters.Row(y) + 3 * x;
      p[0] = BlueOf(c), p[1] = GreenOf(c), p[2] = RedOf(c);
    }
  WriteBmpFile(src / "quarters.bmp", quarters);
  const std::string saver = MakeScreensaver("quarters.bmp", ReadFileText(src / "quarters.bmp"));

  HostWindow host(300, 120);
  ASSERT_TRUE(host.Ok());
  Bitmap shot = ShowPreview(saver, host, 300, 120);
  ASSERT_FALSE(shot.Empty());
  struct Probe {
    int x, y;
    TColor colour;
  };
  for (Probe p : {Probe{0, 0, colours[0]}, Probe{149, 59, colours[0]}, Probe{150, 0, colours[1]},
                  Probe{299, 59, colours[1]}, Probe{0, 60, colours[2]}, Probe{149, 119, colours[2]},
                  Probe{150, 60, colours[3]}, Probe{299, 119, colours[3]}})
    EXPECT_EQ(PixelAt(shot, p.x, p.y), p.colour) << p.x << "," << p.y;

  // the preview's scratch files were gone before its window was made
  EXPECT_TRUE(std::filesystem::is_empty(runtime.Path()));
  EXPECT_TRUE(std::filesystem::is_empty(tmp));

  EXPECT_TRUE(process->Running());
  host.Destroy();
  EXPECT_EQ(process->WaitForExit(), 0);
}

TEST_F(PreviewTest, WithoutAUsablePreviewImageTheBuiltInPictureIsDrawn) {
  struct Case {
    const char* what;
    std::string name, bytes;
    int width, height;
  };
  const Case cases[] = {
      {"no preview image, an area of the picture's own size", "", "", 152, 112},
      {"a PNG file, which is no bitmap", "preview.png", "\x89PNG\r\n\x1a\n and no more", 200, 90},
      {"a cut-off JPEG", "preview.jpg", "\xFF\xD8\xFF\xE0 cut", 120, 160},
  };
  for (const Case& c : cases) {
    const std::string saver = MakeScreensaver(c.name, c.bytes);
    HostWindow host(c.width, c.height);
    ASSERT_TRUE(host.Ok());
    Bitmap shot = ShowPreview(saver, host, c.width, c.height);
    EXPECT_EQ(shot, StretchToPreviewArea(MakeBuiltinPreviewPicture(), {0, 0, c.width, c.height})) << c.what;
    host.Destroy();
    EXPECT_EQ(process->WaitForExit(), 0) << c.what;
    EXPECT_TRUE(std::filesystem::is_empty(runtime.Path())) << c.what;
  }
}

// A session that ends sends its programs SIGTERM (or SIGHUP, or the user SIGINT): the preview
// closes cleanly, its window gone from the host's area, nothing left behind.
TEST_F(PreviewTest, ATerminationSignalEndsThePreviewCleanly) {
  const std::string saver = MakeScreensaver("", "");
  for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
    HostWindow host(80, 60);
    ASSERT_TRUE(host.Ok());
    ASSERT_FALSE(ShowPreview(saver, host, 80, 60).Empty()) << signal;
    ASSERT_TRUE(process->Signal(signal));
    EXPECT_EQ(process->WaitForExit(), 0) << "signal " << signal;
    EXPECT_EQ(host.Child(), 0u) << "signal " << signal;
    EXPECT_TRUE(std::filesystem::is_empty(runtime.Path()));
    EXPECT_TRUE(std::filesystem::is_empty(tmp));
  }
}

TEST_F(PreviewTest, AWindowThatDoesNotExistEndsThePreviewWithAnError) {
  const std::string saver = MakeScreensaver("", "");
  PlayerProcess player({"--package", saver, "/p", "123456789"}, {{"XDG_RUNTIME_DIR", runtime.Path()}});
  EXPECT_EQ(player.WaitForExit(), 1);
}

}  // namespace
}  // namespace morvale::test
