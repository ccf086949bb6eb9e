#pragma once
// A show of a Windows build under Wine on the test's X server: a screen saver of one still JPEG
// picture, made by the Linux morvale-pack onto the build's player, started in show mode, with
// its screen compared to the one wanted and its work directories looked for. The x86-64 build
// runs under wine64, the i686 build under 32-bit Wine (see WineRun.h).
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "integration/PlayerProcess.h"
#include "integration/WineRun.h"
#include "raster/Bitmap.h"
#include "support/PixelDiff.h"
#include "support/ScratchDirectory.h"

// Last: it brings Xlib's macros.
#include "integration/XScreen.h"

namespace morvale::test {

constexpr TColor kWindowsShowBackground = RGB(20, 40, 80);

class WindowsShowFixture : public ::testing::Test {
 protected:
  explicit WindowsShowFixture(WineArch arch) : arch_(arch) {}
  void SetUp() override;

  // The show's work directories (one a process) in the private directory; Wine keeps %TEMP%
  // in the user's folder itself.
  std::vector<std::string> WorkDirectories() const;
  std::string SettingsFile() const;

  // The picture of the screen saver BuildSaver makes; pictureKeys add to the picture's own.
  void WritePicture() const;
  std::string BuildSaver(const std::string& pictureKeys = "");
  // The Linux player's screen with the same package, once its picture is on it.
  Bitmap LinuxPlayerScreen(const std::string& saver);
  // Started in show mode, once the picture is on screen (within patience); args, when given,
  // are the Windows program's instead of the saver's "/s".
  std::unique_ptr<ChildProcess> StartWindowsShow(const std::string& saver,
                                                 std::chrono::seconds patience = std::chrono::seconds(60),
                                                 std::vector<std::string> args = {});
  // Waits for the screen to equal want; when it never does, says how it differs from whose.
  void ExpectScreenBecomes(const Bitmap& want, const std::string& whose);
  static void Xdotool(const std::string& args);

  ScratchDirectory dir;
  XScreen screen;
  WineRun wine;

 private:
  WineArch arch_;
};


}  // namespace morvale::test
