/*
 * Supports the show tests by building package files and starting a form wired to fakes. A package
 * is placeholder program bytes, then the stored files in reverse order, then the manifest, its
 * size and a closing count. Start wraps the stage's completion handler so that every finished
 * transition that does not clear the old image is recorded with its time, centre colour and style,
 * before the form's own handler runs.
 */
#include "show/ShowFixture.h"

#include <cstdint>
#include <fstream>

#include "platform/FileSystem.h"

namespace morvale::test {
namespace {

// Writes the value least significant byte first, so 300 (0x12C) becomes 2C 01 00 00.
void AppendInt32(std::string& out, std::int32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(char((std::uint32_t(v) >> (8 * i)) & 0xFF));
}

}  // namespace

void PackageBuilder::Write(const std::string& path, const std::string& manifest) const {
  std::string out = "PLAYER-PROGRAM-BYTES";
  // Stored files go in reverse of Store order, so the first one stored ends up right before the
  // manifest.
  for (auto it = stored_.rbegin(); it != stored_.rend(); ++it) out += *it;
  out += manifest;
  AppendInt32(out, std::int32_t(manifest.size()));
  AppendInt32(out, 1);
  std::ofstream(path, std::ios::binary) << out;
}

ShowTest::ShowTest() {
  // The default package file is 16 zero bytes. Tests replace it through StartPackage.
  sources.PackageFile = dir.Write("bare-player", std::string(16, '\0'));
  sources.WorkDirectory = dir / "work";
  sources.TestRunFile = dir / "globalscreensaverini.ini";
  sources.UserSettingsFile = dir / "screensaverusersettingtest.ini";
  window.SetCursorPos({300, 200});
}

// The form is released in the destructor body, before any member it was handed is destroyed.
ShowTest::~ShowTest() { form.reset(); }

// Without a name the file is picture<i>.bmp, 16 x 12 pixels, solid in kPictureColours[i].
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
                      [this] { ++loaded; }, decoder});
  auto& stage = form->ScreenStage();
  auto inner = stage.OnComplete;
  // The handler the stage already had is kept and called after recording, so the show still goes
  // on. The pixel at (32, 24) is the middle of the default 64 x 48 window.
  stage.OnComplete = [this, inner](TCustomSlideStage& s) {
    if (!s.ClearOldImage())
      transitions.push_back({loop.NowMs(), PixelAt(s.ScreenBitmap(), 32, 24), int(s.Style())});
    if (inner) inner(s);
  };
}

std::string ShowTest::TwoPicturePackage(const std::string& manifestExtra) {
  const std::string pic0 = ReadFileText(PictureFile(0)), pic1 = ReadFileText(PictureFile(1));
  const std::string splash = ReadFileText(WriteSolidBmp(dir / "s.bmp", 16, 12, RGB(250, 250, 250)));
  const std::string background = ReadFileText(WriteSolidBmp(dir / "b.bmp", 4, 4, RGB(9, 9, 9)));
  const std::string tune = "RIFF-tune", chime = "RIFF-chime";
  // The store order tune, background, splash, pic0, pic1, chime puts the tune next to the manifest
  // once Write reverses it.
  PackageBuilder package;
  package.Store(tune);
  package.Store(background);
  package.Store(splash);
  package.Store(pic0);
  package.Store(pic1);
  package.Store(chime);
  const std::string manifest =
      manifestExtra + "[Identify]\nId=build-7\n[Music]\nMusicCount=1\n[Musics]\nMusic1Size=" +
      std::to_string(tune.size()) + "\nMusic1Type=.wav\n[Background]\nBackgroundMod=2\n"
      "BackgroundImageMode=3\nBackgroundImageDiskSize=" + std::to_string(background.size()) +
      "\nBackgroundImageType=.bmp\n[Splash]\nSplashDiskSize=" + std::to_string(splash.size()) +
      "\nSplashScreenImageType=.bmp\n[Picture]\nImageCount=2\n[Pictures]\nFile0Type=.bmp\n"
      "File0DiskSize=" + std::to_string(pic0.size()) + "\nFile1Type=.bmp\nFile1DiskSize=" +
      std::to_string(pic1.size()) + "\nFileSound1Type=.wav\nFileSound1DiskSize=" +
      std::to_string(chime.size()) + "\n";
  const std::string path = dir / "saver";
  package.Write(path, manifest);
  return path;
}

// (32, 24) is the middle of the default 64 x 48 window.
TColor ShowTest::Centre() const { return PixelAt(window.Screen(), 32, 24); }

std::vector<TColor> ShowTest::CentresOfTransitions() const {
  std::vector<TColor> out;
  for (const auto& t : transitions) out.push_back(t.centre);
  return out;
}

}  // namespace morvale::test
