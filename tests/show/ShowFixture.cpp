#include "show/ShowFixture.h"

#include <cstdint>
#include <fstream>

namespace morvale::test {
namespace {

void AppendInt32(std::string& out, std::int32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(char((std::uint32_t(v) >> (8 * i)) & 0xFF));
}

}  // namespace

void PackageBuilder::Write(const std::string& path, const std::string& manifest) const {
  std::string out = "PLAYER-PROGRAM-BYTES";
  for (auto it = stored_.rbegin(); it != stored_.rend(); ++it) out += *it;
  out += manifest;
  AppendInt32(out, std::int32_t(manifest.size()));
  AppendInt32(out, 1);
  std::ofstream(path, std::ios::binary) << out;
}

ShowTest::ShowTest() {
  sources.PackageFile = dir.Write("bare-player", std::string(16, '\0'));
  sources.WorkDirectory = dir / "work";
  sources.TestRunFile = dir / "globalscreensaverini.ini";
  sources.UserSettingsFile = dir / "screensaverusersettingtest.ini";
  window.SetCursorPos({300, 200});
}

ShowTest::~ShowTest() { form.reset(); }

std::string ShowTest::PictureFile(int i, const std::string& name) {
  return WriteSolidBmp(dir / (name.empty() ? "picture" + std::to_string(i) + ".bmp" : name), 16,
                       12, kPictureColours[i]);
}

void ShowTest::StartTestRun(const std::string& ini) {
  dir.Write("globalscreensaverini.ini", ini);
  Start();
}

void ShowTest::StartPackage(const std::string& path) {
  sources.PackageFile = path;
  Start();
}

void ShowTest::Start() {
  form = std::make_unique<TScreensaverForm>(
      ShowEnvironment{loop, window, text, music, sound, sources, endRequested,
                      [this] { ++loaded; }});
  auto& stage = form->ScreenStage();
  auto inner = stage.OnComplete;
  stage.OnComplete = [this, inner](TCustomSlideStage& s) {
    if (!s.ClearOldImage())
      transitions.push_back({loop.NowMs(), PixelAt(s.ScreenBitmap(), 32, 24), int(s.Style())});
    if (inner) inner(s);
  };
}

TColor ShowTest::Centre() const { return PixelAt(window.Screen(), 32, 24); }

std::vector<TColor> ShowTest::CentresOfTransitions() const {
  std::vector<TColor> out;
  for (const auto& t : transitions) out.push_back(t.centre);
  return out;
}

}  // namespace morvale::test
