/*
 * Provides the shared setup for the Windows show tests, which compare a show run under Wine
 * against the Linux player's screen. SetUp skips the test when Wine or an X server is missing, and
 * it clears the Sunset viewer settings so no earlier run's choices carry over. BuildSaver packs a
 * generated gradient picture onto the Windows player. LinuxPlayerScreen then plays that same saver
 * with the Linux player and returns a screenshot as the reference. StartWindowsShow launches the
 * saver under Wine, and ExpectScreenBecomes polls the screen until it matches the reference.
 */
#include "integration/WindowsShowFixture.h"

#include <cstdlib>
#include <filesystem>
#include <thread>

#include "support/BmpWriter.h"
#include "support/ImageFixtures.h"

namespace morvale::test {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

void WindowsShowFixture::SetUp() {
  std::string why;
  auto found = WineRun::FromEnvironment(why, arch_);
  if (!found) GTEST_SKIP() << why;
  if (!screen.Open()) GTEST_SKIP() << "needs an X server";
  wine = *found;
  // The error_code form makes a missing settings file a no-op instead of an exception.
  std::error_code ec;
  fs::remove(SettingsFile(), ec);
}

std::vector<std::string> WindowsShowFixture::WorkDirectories() const {
  std::vector<std::string> found;
  std::error_code ec;
  // With the error_code, a temp folder without MorvaleSaver gives an empty list rather than
  // throwing.
  for (const auto& entry : fs::directory_iterator(wine.TempDirectory() + "/MorvaleSaver", ec))
    if (entry.path().filename().string().rfind("screensavertempdirectory", 0) == 0)
      found.push_back(entry.path().string());
  return found;
}

std::string WindowsShowFixture::SettingsFile() const {
  return wine.SettingsDirectory() + "/screensaverusersettingSunset.ini";
}

void WindowsShowFixture::WritePicture() const {
  Bitmap picture(320, 200);
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 320; ++x) {
      // Three bytes per pixel. The first two channels ramp over the full range, so x=319 gives
      // 255*319/319 = 255, and the third adds a pattern that varies in both directions.
      std::uint8_t* p = picture.Row(y) + 3 * x;
      p[0] = std::uint8_t(x * 255 / 319);
      p[1] = std::uint8_t(y * 255 / 199);
      p[2] = std::uint8_t((x * y) % 251);
    }
  WriteFile(dir / "picture0.jpg", EncodeJpeg(picture, false, 85));
}

// Centred on the background colour without a transition.
std::string WindowsShowFixture::BuildSaver(const std::string& pictureKeys) {
  WritePicture();
  // pictureKeys comes last, so a caller's extra File0 keys land under [Pictures].
  dir.Write("source.ini", "[Identify]\nId=win-test\n[Background]\nBackgroundColor=" +
                              std::to_string(kWindowsShowBackground) +
                              "\n[ExitOption]\nExitOnKeyPress=1\nExitOnMouseClick=1\n"
                              "[Picture]\nShowImageRandomly=0\nImageCount=1\n[Pictures]\n"
                              "File0=picture0.jpg\nFile0Size=1\nFile0TransitionMode=-2\n"
                              "File0SceneDuration=60\n" + pictureKeys);
  const std::string saver = dir / "Sunset.scr";
  const std::string command = std::string(MORVALE_BIN_DIR) + "/morvale-pack build " + (dir / "source.ini") + " " +
                              saver + " --player " + wine.buildDir + "/morvalesaver.scr >/dev/null";
  // EXPECT rather than ASSERT, so the path is returned even when packing fails.
  EXPECT_EQ(std::system(command.c_str()), 0);
  return saver;
}

Bitmap WindowsShowFixture::LinuxPlayerScreen(const std::string& saver) {
  fs::create_directories(dir / "run");
  // The runtime directory is set to owner-only access, as XDG_RUNTIME_DIR requires.
  fs::permissions(dir / "run", fs::perms::owner_all);
  PlayerProcess show({"/s", "--package", saver},
                     {{"XDG_RUNTIME_DIR", dir / "run"}, {"XDG_CONFIG_HOME", dir / "config"},
                      {"MORVALE_AUDIO_SINK", "fakesink sync=true"}});
  // The centre first turns the background colour, then changes once the picture is drawn. The 300
  // ms pause lets the frame settle before the shot.
  EXPECT_TRUE(PlayerProcess::WaitUntil([&] { return screen.Centre() == kWindowsShowBackground; }, 10s));
  EXPECT_TRUE(PlayerProcess::WaitUntil([&] { return screen.Centre() != kWindowsShowBackground; }, 10s));
  std::this_thread::sleep_for(300ms);
  Bitmap shot = screen.Shot();
  Xdotool("key Escape");
  EXPECT_EQ(show.WaitForExit(), 0);
  return shot;
}

std::unique_ptr<ChildProcess> WindowsShowFixture::StartWindowsShow(const std::string& saver,
                                                                   std::chrono::seconds patience,
                                                                   std::vector<std::string> args) {
  // Without args, the loader is prepended to give {loader, saver, "/s"}.
  if (args.empty()) args = {saver, "/s"};
  args.insert(args.begin(), wine.loader);
  auto show = std::make_unique<ChildProcess>(args, wine.env, dir / "wine.log");
  EXPECT_TRUE(show->Started());
  // Wine starts slowly the first time. The black loading screen stays above the show until
  // the show begins.
  EXPECT_TRUE(ChildProcess::WaitUntil(
      [&] {
        const TColor c = screen.Centre();
        return c != 0 && c != kWindowsShowBackground;
      },
      patience))
      << ReadFileText(dir / "wine.log");
  return show;
}

void WindowsShowFixture::ExpectScreenBecomes(const Bitmap& want, const std::string& whose) {
  Point first{-1, -1};
  Bitmap shot;
  // Keeps the last shot for the failure report. A negative count means the sizes differ.
  if (ChildProcess::WaitUntil([&] { shot = screen.Shot(); return DifferingPixels(shot, want, first) == 0; }, 15s))
    return;
  const int differing = DifferingPixels(shot, want, first);
  if (differing < 0)
    ADD_FAILURE() << "the screen is " << shot.Width() << "x" << shot.Height() << ", " << whose << " "
                  << want.Width() << "x" << want.Height();
  else
    ADD_FAILURE() << differing << " pixels differ from " << whose << ", the first at " << first.x << ","
                  << first.y << ": " << PixelAt(shot, first.x, first.y) << " instead of "
                  << PixelAt(want, first.x, first.y);
}

void WindowsShowFixture::Xdotool(const std::string& args) {
  // ASSERT here returns only from this helper, so the calling test carries on after a failed
  // xdotool.
  ASSERT_EQ(std::system(("xdotool " + args).c_str()), 0);
}

}  // namespace morvale::test
