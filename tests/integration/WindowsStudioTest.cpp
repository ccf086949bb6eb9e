// MorvaleStudio.exe, the x86-64 build, under wine64 on the test's X server, driven through its
// test hook (morvale-test-host studio ...): a folder opened, a transition chosen, the project
// saved and a .scr built. The .scr is, byte for byte, what the Linux morvale-pack builds from the
// saved project onto the i686 player the Studio carries; the preview pane shows, pixel for pixel,
// the frame morvale-render.exe renders. Screenshots of the window go to build-win64/screenshots.
//
// ./run windows-test runs these with MORVALE_WIN64_DIR, MORVALE_WIN32_DIR and a fresh WINEPREFIX.
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/FileSystem.h"
#include "platform/PictureFile.h"
#include "support/ImageFixtures.h"

// Last: it brings Xlib's macros.
#include "integration/WindowsShowFixture.h"

namespace morvale::test {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

class WindowsStudioOn : public WindowsShowFixture {
 protected:
  explicit WindowsStudioOn(WineArch arch) : WindowsShowFixture(arch) {}

  void SetUp() override {
    WindowsShowFixture::SetUp();
    if (IsSkipped()) return;
    // Wine reads the Unix command line in the locale's character set: the photos' folder has a
    // Cyrillic name.
    env = wine.env;
    env["LANG"] = "C.UTF-8";
    photos = dir / "\u0424\u043E\u0442\u043E photos";
    fs::create_directories(photos);
    for (int i = 0; i < 3; ++i) {
      Bitmap picture(400, 300);
      for (int y = 0; y < 300; ++y)
        for (int x = 0; x < 400; ++x) {
          std::uint8_t* p = picture.Row(y) + 3 * x;
          p[0] = std::uint8_t((x + 80 * i) & 255);
          p[1] = std::uint8_t((y * (i + 1)) & 255);
          p[2] = std::uint8_t(((x ^ y) + 60 * i) & 255);
        }
      WriteFile(photos + "/photo" + std::to_string(i) + ".jpg", EncodeJpeg(picture, false, 90));
    }
  }

  void TearDown() override {
    if (IsSkipped()) return;
    // The Studio, if a failure left it open, goes with Wine's other programs.
    ChildProcess kill({"/usr/lib/wine/wineserver", "-k"}, wine.env);
    kill.WaitForExit(20s);
  }

  // Runs the test host with args; its lines.
  std::vector<std::string> Host(const std::vector<std::string>& args) {
    std::vector<std::string> argv{wine.loader, wine.buildDir + "/tests/morvale-test-host.exe"};
    argv.insert(argv.end(), args.begin(), args.end());
    const std::string log = dir / "host.log";
    {
      ChildProcess host(argv, env, log);
      EXPECT_EQ(host.WaitForExit(120s), 0) << ReadFileText(log);
    }
    std::vector<std::string> lines;
    std::istringstream in(ReadFileText(log));
    for (std::string line; std::getline(in, line);) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      lines.push_back(line);
    }
    return lines;
  }

  // True once the Studio's window is gone (within patience).
  bool WaitForStudioToEnd(std::chrono::seconds patience = 30s) {
    const auto end = std::chrono::steady_clock::now() + patience;
    while (std::chrono::steady_clock::now() < end) {
      const std::string log = dir / "gone.log";
      ChildProcess host({wine.loader, wine.buildDir + "/tests/morvale-test-host.exe", "studio", "state"}, env, log);
      host.WaitForExit(60s);
      if (ReadFileText(log).find("error no Studio window") != std::string::npos) return true;
      std::this_thread::sleep_for(300ms);
    }
    return false;
  }

  // The Studio's answers to commands, their lines without "reply ".
  std::vector<std::string> Ask(const std::vector<std::string>& commands) {
    std::vector<std::string> args{"studio"};
    args.insert(args.end(), commands.begin(), commands.end());
    std::vector<std::string> replies;
    for (const std::string& line : Host(args))
      if (line.rfind("reply ", 0) == 0) replies.push_back(line.substr(6));
    return replies;
  }

  // The Studio's state, by word ("pictures" -> "3").
  std::map<std::string, std::string> State() {
    std::map<std::string, std::string> state;
    for (const std::string& line : Ask({"state"})) {
      const std::size_t space = line.find(' ');
      state[line.substr(0, space)] = space == std::string::npos ? "" : line.substr(space + 1);
    }
    return state;
  }

  bool WaitForState(const std::function<bool(std::map<std::string, std::string>&)>& test,
                    std::chrono::seconds patience = 60s) {
    const auto end = std::chrono::steady_clock::now() + patience;
    while (std::chrono::steady_clock::now() < end) {
      auto state = State();
      if (test(state)) return true;
      std::this_thread::sleep_for(200ms);
    }
    return false;
  }

  void Screenshot(const std::string& name) {
    const fs::path out = fs::path(wine.buildDir) / "screenshots";
    fs::create_directories(out);
    std::this_thread::sleep_for(300ms);
    EXPECT_EQ(std::system(("import -window root '" + (out / name).string() + "'").c_str()), 0);
  }

  std::map<std::string, std::string> env;
  std::string photos;
};

class WindowsStudio : public WindowsStudioOn {
 protected:
  WindowsStudio() : WindowsStudioOn(WineArch::X86_64) {}
};

// What both builds of the Studio must do alike, the i686 one (to ship) run emulated.
class WindowsStudioBoth : public WindowsStudioOn, public ::testing::WithParamInterface<WineArch> {
 protected:
  WindowsStudioBoth() : WindowsStudioOn(GetParam()) {}
};

TEST_F(WindowsStudio, OpenAFolderChooseATransitionSaveAndBuildTheSameScrAsMorvalePack) {
  const std::vector<std::string> started =
      Host({"studio-start", "\"" + WinePath(wine.buildDir + "/MorvaleStudio.exe") + "\""});
  ASSERT_TRUE(HostValue(started, "startup-ms")) << ReadFileText(dir / "host.log");
  std::printf("MorvaleStudio.exe: a usable window %s ms after its start under Wine\n",
              HostValue(started, "startup-ms")->c_str());

  EXPECT_EQ(Ask({"add-folder " + WinePath(photos)}), std::vector<std::string>{"ok"});
  ASSERT_TRUE(WaitForState([](auto& s) { return s["pictures"] == "3" && s["busy"] == "0"; }));
  EXPECT_EQ(Ask({"select 1", "choose File#TransitionMode 118", "save-as " + WinePath(dir / "blocks.ini")}),
            (std::vector<std::string>{"ok", "ok", "ok"}));
  auto state = State();
  EXPECT_EQ(state["selected"], "1");
  EXPECT_EQ(state["changed"], "0");
  EXPECT_EQ(state["title"], "blocks \u2014 MorvaleSaver Studio");
  const std::string project = ReadFileText(dir / "blocks.ini");
  EXPECT_NE(project.find("File1TransitionMode=118"), std::string::npos) << project;
  EXPECT_NE(project.find("File0=\u0424\u043E\u0442\u043E photos/photo0.jpg"), std::string::npos)
      << "pictures written relative to the project, with the separator both systems read\n" << project;

  Screenshot("studio-picture.png");
  Ask({"page Show"});
  Screenshot("studio-show.png");
  Ask({"page Problems"});
  Screenshot("studio-problems.png");
  Ask({"page Picture"});

  // The transition held at its end is morvale-render.exe's last frame at the pane's size.
  Bitmap pane;
  for (int attempt = 0; attempt < 10 && pane.Empty(); ++attempt) {
    ASSERT_TRUE(WaitForState([](auto& s) { return s["preview"] == "118 100"; }));
    const Bitmap shot = screen.Shot();
    auto held = State();
    if (held["preview"] != "118 100") continue;  // the next run began before the shot
    int left = 0, top = 0, right = 0, bottom = 0;
    std::istringstream(held["preview-rect"]) >> left >> top >> right >> bottom;
    ASSERT_GT(right - left, 100);
    pane = Bitmap(right - left, bottom - top);
    for (int y = top; y < bottom; ++y)
      std::copy(shot.Row(y) + 3 * left, shot.Row(y) + 3 * right, pane.Row(y - top));
  }
  ASSERT_FALSE(pane.Empty()) << "the preview never stayed at its end long enough for a shot";
  const std::string expected = dir / "render.png";
  ChildProcess render({wine.loader, wine.buildDir + "/morvale-render.exe", "--style", "118", "--progress", "100",
                       "--stretch", "--fine", "--size", std::to_string(pane.Width()) + "x" + std::to_string(pane.Height()),
                       WinePath(photos + "/photo0.jpg"), WinePath(photos + "/photo1.jpg"), "-o", WinePath(expected)},
                      env, dir / "render.log");
  ASSERT_EQ(render.WaitForExit(60s), 0) << ReadFileText(dir / "render.log");
  Point first{-1, -1};
  const Bitmap want = LoadPictureFile(expected).Image();
  EXPECT_EQ(DifferingPixels(pane, want, first), 0)
      << "the preview pane differs from morvale-render.exe's frame first at " << first.x << "," << first.y;

  EXPECT_EQ(Ask({"menu build"}), std::vector<std::string>{"ok"});
  ASSERT_TRUE(WaitForState([](auto& s) { return s["building"] == "0" && s["message"].rfind("Built", 0) == 0; }))
      << State()["message"];
  Screenshot("studio-built.png");
  const std::string player = std::string(std::getenv("MORVALE_WIN32_DIR")) + "/morvalesaver.scr";
  const std::string pack = std::string(MORVALE_BIN_DIR) + "/morvale-pack build '" + (dir / "blocks.ini") + "' '" +
                           (dir / "linux.scr") + "' --player '" + player + "' >/dev/null";
  ASSERT_EQ(std::system(pack.c_str()), 0) << pack;
  const std::vector<std::uint8_t> built = ReadWholeFile(dir / "blocks.scr");
  EXPECT_GT(built.size(), fs::file_size(player));
  EXPECT_TRUE(built == ReadWholeFile(dir / "linux.scr")) << "the Studio's .scr differs from morvale-pack's";

  // Install: the .scr in this user's program folder, made the screen saver Windows starts. (Wine
  // has no Screen Saver settings to open.)
  EXPECT_EQ(Ask({"menu install"}), std::vector<std::string>{"ok"});
  ASSERT_TRUE(WaitForState([](auto& s) { return s["message"].rfind("Installed", 0) == 0; })) << State()["message"];
  const std::string installed = wine.userDir + "/AppData/Local/Programs/MorvaleSaver/blocks.scr";
  EXPECT_TRUE(FileExists(installed) && ReadWholeFile(installed) == built);
  {
    ChildProcess query({wine.loader, "reg", "query", "HKCU\\Control Panel\\Desktop", "/v", "SCRNSAVE.EXE"}, env,
                       dir / "reg.log");
    EXPECT_EQ(query.WaitForExit(60s), 0);
    EXPECT_NE(ReadFileText(dir / "reg.log").find("SCR"), std::string::npos) << ReadFileText(dir / "reg.log");
  }

  // Nothing changed since the save: Quit closes at once.
  EXPECT_EQ(Ask({"menu quit"}), std::vector<std::string>{"ok"});
  EXPECT_TRUE(WaitForStudioToEnd());
}

// Either build opens a folder, takes a transition, saves the project and builds the .scr
// morvale-pack builds from it.
TEST_P(WindowsStudioBoth, OpensAFolderAndBuildsTheScrMorvalePackBuilds) {
  const std::chrono::seconds patience = GetParam() == WineArch::I686 ? 180s : 60s;
  ASSERT_TRUE(HostValue(Host({"studio-start", "\"" + WinePath(wine.buildDir + "/MorvaleStudio.exe") + "\""}), "startup-ms"))
      << ReadFileText(dir / "host.log");
  EXPECT_EQ(Ask({"add-folder " + WinePath(photos)}), std::vector<std::string>{"ok"});
  ASSERT_TRUE(WaitForState([](auto& s) { return s["pictures"] == "3" && s["busy"] == "0"; }, patience));
  EXPECT_EQ(Ask({"select 2", "choose File#TransitionMode 84", "save-as " + WinePath(dir / "harbour.ini")}),
            (std::vector<std::string>{"ok", "ok", "ok"}));
  EXPECT_NE(ReadFileText(dir / "harbour.ini").find("File2TransitionMode=84"), std::string::npos);
  EXPECT_EQ(Ask({"menu build"}), std::vector<std::string>{"ok"});
  ASSERT_TRUE(WaitForState([](auto& s) { return s["building"] == "0" && s["message"].rfind("Built", 0) == 0; }, patience))
      << State()["message"];
  const std::string player = std::string(std::getenv("MORVALE_WIN32_DIR")) + "/morvalesaver.scr";
  const std::string pack = std::string(MORVALE_BIN_DIR) + "/morvale-pack build '" + (dir / "harbour.ini") + "' '" +
                           (dir / "linux.scr") + "' --player '" + player + "' >/dev/null";
  ASSERT_EQ(std::system(pack.c_str()), 0) << pack;
  EXPECT_TRUE(ReadWholeFile(dir / "harbour.scr") == ReadWholeFile(dir / "linux.scr"))
      << "the Studio's .scr differs from morvale-pack's";
  EXPECT_EQ(Ask({"menu quit"}), std::vector<std::string>{"ok"});
  EXPECT_TRUE(WaitForStudioToEnd(patience));
}

// The strip by mouse and keys (a drag reorders, Delete removes), Ctrl+Tab, Ctrl+Z and
// Shift+Ctrl+Z; a changed project asks before the window closes: Cancel keeps the window and
// the change, "No" closes it without saving.
TEST_F(WindowsStudio, StripMouseAndKeysAndAChangedProjectAsksBeforeClosing) {
  ASSERT_TRUE(HostValue(Host({"studio-start", "\"" + WinePath(wine.buildDir + "/MorvaleStudio.exe") + "\""}), "startup-ms"));
  EXPECT_EQ(Ask({"add-folder " + WinePath(photos), }), std::vector<std::string>{"ok"});
  ASSERT_TRUE(WaitForState([](auto& s) { return s["pictures"] == "3" && s["busy"] == "0"; }));
  EXPECT_EQ(Ask({"save-as " + WinePath(dir / "kept.ini")}), std::vector<std::string>{"ok"});

  // A picture dragged to the top of the strip moves there; Delete on the strip takes the
  // selected one out; Ctrl+Tab goes to the next tab.
  const auto rowTop = [&](int row) {
    int left = 0, top = 0, right = 0, bottom = 0;
    std::istringstream(Ask({"row-rect " + std::to_string(row)}).at(0)) >> left >> top >> right >> bottom;
    return std::pair{(left + right) / 2, top};
  };
  Ask({"select 2"});
  const auto [x, from] = rowTop(2);
  const int to = rowTop(0).second + 4;
  Xdotool("mousemove " + std::to_string(x) + " " + std::to_string(from + 20) + " mousedown 1 sleep 0.2 mousemove " +
          std::to_string(x) + " " + std::to_string(from + 10) + " sleep 0.2 mousemove " + std::to_string(x) + " " +
          std::to_string(to) + " sleep 0.3 mouseup 1");
  const std::vector<std::string> dragged{"photo2.jpg,photo0.jpg,photo1.jpg"};
  EXPECT_TRUE(ChildProcess::WaitUntil([&] { return Ask({"order"}) == dragged; }, 10s)) << "dragged to the top";
  Xdotool("key Delete");
  EXPECT_TRUE(WaitForState([](auto& s) { return s["pictures"] == "2"; }, 10s)) << "Delete takes the picture out";
  Xdotool("key ctrl+z ctrl+z");
  EXPECT_TRUE(WaitForState([](auto& s) { return s["pictures"] == "3"; }, 10s));
  EXPECT_EQ(Ask({"order"}), std::vector<std::string>{"photo0.jpg,photo1.jpg,photo2.jpg"}) << "both undone";
  Xdotool("key ctrl+Tab");
  EXPECT_TRUE(WaitForState([](auto& s) { return s["tab"] == "Show"; }, 10s)) << "Ctrl+Tab";
  Xdotool("key ctrl+shift+Tab");
  EXPECT_TRUE(WaitForState([](auto& s) { return s["tab"] == "Picture"; }, 10s)) << "Shift+Ctrl+Tab";
  Ask({"choose File#SceneDuration 9"});
  EXPECT_EQ(State()["changed"], "1");
  EXPECT_EQ(State()["title"], "*kept \u2014 MorvaleSaver Studio");

  // The keys of Edit: Ctrl+Z undoes the change, Shift+Ctrl+Z does it again.
  Xdotool("key ctrl+z");
  EXPECT_TRUE(WaitForState([](auto& s) { return s["changed"] == "0"; }, 10s)) << "Ctrl+Z undoes";
  Xdotool("key ctrl+shift+z");
  EXPECT_TRUE(WaitForState([](auto& s) { return s["changed"] == "1"; }, 10s)) << "Shift+Ctrl+Z redoes";

  Ask({"menu quit"});
  std::this_thread::sleep_for(1500ms);  // the question is on the screen
  Screenshot("studio-save-changes.png");
  Xdotool("key Escape");
  std::this_thread::sleep_for(500ms);
  EXPECT_EQ(State()["changed"], "1") << "Cancel keeps the window and its change";

  Ask({"menu quit"});
  std::this_thread::sleep_for(1500ms);
  Xdotool("key n");
  EXPECT_TRUE(WaitForStudioToEnd());
  EXPECT_EQ(ReadFileText(dir / "kept.ini").find("SceneDuration=9"), std::string::npos) << "not saved";
}

// Play (F5): the player the Studio carries shows the test-run file it wrote in its private play
// folder, from the selected picture, full screen; Esc ends the show and the Studio is there again.
// The player is the i686 one: wine64 starts it through 32-bit Wine, which ./run windows-test lets
// run (qemu-user) before these tests.
TEST_F(WindowsStudio, PlayShowsTheSelectedPictureFullScreenThroughTheCarriedPlayer) {
  ASSERT_TRUE(HostValue(Host({"studio-start", "\"" + WinePath(wine.buildDir + "/MorvaleStudio.exe") + "\""}), "startup-ms"));
  EXPECT_EQ(Ask({"add-folder " + WinePath(photos)}), std::vector<std::string>{"ok"});
  ASSERT_TRUE(WaitForState([](auto& s) { return s["pictures"] == "3" && s["busy"] == "0"; }));
  const TColor studioCentre = screen.Centre();
  EXPECT_EQ(Ask({"select 2", "choose File#TransitionMode -2", "menu play"}), (std::vector<std::string>{"ok", "ok", "ok"}));

  const std::string testRun = wine.TempDirectory() + "/MorvaleSaver/studio-play/globalscreensaverini.ini";
  ASSERT_TRUE(ChildProcess::WaitUntil([&] { return FileExists(testRun); }, 20s));
  const std::string text = ReadFileText(testRun);
  EXPECT_NE(text.find("File0=" + WinePath(photos + "/photo2.jpg")), std::string::npos) << text;
  // The show covers the screen with the picture (the Studio's centre is its settings' grey).
  EXPECT_TRUE(ChildProcess::WaitUntil([&] { return screen.Centre() != studioCentre && screen.Centre() != 0; }, 60s))
      << "the show never came; the Studio says: " << State()["message"];
  Screenshot("studio-play.png");
  Xdotool("key Escape");
  EXPECT_TRUE(ChildProcess::WaitUntil([&] { return screen.Centre() == studioCentre; }, 30s))
      << "the Studio is not back after Esc";
  EXPECT_EQ(State()["pictures"], "3");
}

// A long build shows its progress at the bottom with Cancel; Cancel stops it and leaves nothing
// in the project's folder but the project and its photos.
TEST_F(WindowsStudio, ABuildShowsItsProgressAndCancelLeavesNothing) {
  const std::string large = dir / "large";
  fs::create_directories(large);
  Bitmap picture(4000, 3000);
  for (int y = 0; y < picture.Height(); ++y)
    for (int x = 0; x < picture.Width(); ++x) {
      std::uint8_t* p = picture.Row(y) + 3 * x;
      p[0] = std::uint8_t(x * 7 + y);
      p[1] = std::uint8_t((x ^ y) * 3);
      p[2] = std::uint8_t(y * 5 - x);
    }
  WriteFile(large + "/photo.jpg", EncodeJpeg(picture, false, 95));
  for (int i = 0; i < 40; ++i) fs::create_hard_link(large + "/photo.jpg", large + "/IMG_" + std::to_string(100 + i) + ".jpg");
  fs::remove(large + "/photo.jpg");

  ASSERT_TRUE(HostValue(Host({"studio-start", "\"" + WinePath(wine.buildDir + "/MorvaleStudio.exe") + "\""}), "startup-ms"));
  EXPECT_EQ(Ask({"add-folder " + WinePath(large)}), std::vector<std::string>{"ok"});
  ASSERT_TRUE(WaitForState([](auto& s) { return s["pictures"] == "40" && s["busy"] == "0"; }, 120s));
  EXPECT_EQ(Ask({"save-as " + WinePath(large + "/long.ini"), "menu build"}), (std::vector<std::string>{"ok", "ok"}));
  ASSERT_TRUE(WaitForState([](auto& s) { return s["building"] == "1"; }, 30s));
  Screenshot("studio-building.png");
  EXPECT_EQ(Ask({"menu cancel"}), std::vector<std::string>{"ok"});
  ASSERT_TRUE(WaitForState([](auto& s) { return s["building"] == "0"; }, 60s));
  EXPECT_EQ(State()["message"], "The build was cancelled; nothing was written.");
  std::vector<std::string> left;
  for (const std::string& name : FilesBelow(large))
    if (name.rfind("IMG_", 0) != 0) left.push_back(name);
  EXPECT_EQ(left, std::vector<std::string>{"long.ini"});
}

// The Files and Exits tab: a background picture chosen turns the background picture on and is
// written relative to the project; a file that is not a picture is refused with the reason; a
// cleared check box writes its key.
TEST_F(WindowsStudio, FilesAndExitsTabWritesTheShowsFilesAndExits) {
  dir.Write("notes.txt", "not a picture");
  ASSERT_TRUE(HostValue(Host({"studio-start", "\"" + WinePath(wine.buildDir + "/MorvaleStudio.exe") + "\""}), "startup-ms"));
  EXPECT_EQ(Ask({"add-folder " + WinePath(photos)}), std::vector<std::string>{"ok"});
  ASSERT_TRUE(WaitForState([](auto& s) { return s["pictures"] == "3" && s["busy"] == "0"; }));
  EXPECT_EQ(Ask({"save-as " + WinePath(dir / "files.ini"), "page Files",
                 "choose Background/BackgroundImage " + WinePath(photos + "/photo2.jpg"),
                 "choose ExitOption/ExitOnMouseMove 0", "choose Splash/SplashScreenImage " + WinePath(dir / "notes.txt")}),
            (std::vector<std::string>{"ok", "ok", "ok", "ok", "ok"}));
  auto state = State();
  EXPECT_EQ(state["tab"], "Files");
  EXPECT_NE(state["message"].find("notes.txt"), std::string::npos) << state["message"];
  Screenshot("studio-files.png");
  EXPECT_EQ(Ask({"menu save"}), std::vector<std::string>{"ok"});
  ASSERT_TRUE(WaitForState([](auto& s) { return s["changed"] == "0"; }, 20s));
  const std::string project = ReadFileText(dir / "files.ini");
  EXPECT_NE(project.find("BackgroundImage=\u0424\u043E\u0442\u043E photos/photo2.jpg"), std::string::npos) << project;
  EXPECT_NE(project.find("BackgroundMod=2"), std::string::npos) << project;
  EXPECT_NE(project.find("ExitOnMouseMove=0"), std::string::npos) << project;
  EXPECT_EQ(project.find("notes.txt"), std::string::npos) << project;
}

// The Music and Styles tab, the caption's X and Y and the Show tab's plain keys, each through its
// control: music added (a file whose name says no music refused with the reason), moved up and
// removed; the gentle styles, one more ticked and one taken out, style 0 refused; the X and Y
// fields shown only while the caption stands at them. The saved project holds what was set.
TEST_F(WindowsStudio, MusicStylesCaptionXYAndTheShowsTimingsWrittenThroughTheirControls) {
  for (const char* name : {"one.mp3", "two.wav", "three.ogg", "notes.txt"}) dir.Write(name, "not played here");
  ASSERT_TRUE(HostValue(Host({"studio-start", "\"" + WinePath(wine.buildDir + "/MorvaleStudio.exe") + "\""}), "startup-ms"));
  EXPECT_EQ(Ask({"add-folder " + WinePath(photos)}), std::vector<std::string>{"ok"});
  ASSERT_TRUE(WaitForState([](auto& s) { return s["pictures"] == "3" && s["busy"] == "0"; }));
  EXPECT_EQ(Ask({"save-as " + WinePath(dir / "music.ini"), "page Music",
                 "music-add " + WinePath(dir / "one.mp3") + "|" + WinePath(dir / "two.wav") + "|" +
                     WinePath(dir / "three.ogg") + "|" + WinePath(dir / "notes.txt")}),
            (std::vector<std::string>{"ok", "ok", "ok"}));
  auto state = State();
  EXPECT_NE(state["message"].find("notes.txt: its name does not say music"), std::string::npos) << state["message"];
  EXPECT_EQ(state["music-selected"], "2");
  EXPECT_EQ(Ask({"click music-up"}), std::vector<std::string>{"ok"});
  EXPECT_EQ(State()["music-selected"], "1");
  EXPECT_EQ(Ask({"music-select 0", "click music-remove", "music"}),
            (std::vector<std::string>{"ok", "ok", "1. three.ogg|2. two.wav"}));
  // Undo and redo reach the list (the menu commands are posted: the list is asked again).
  const auto musicBecomes = [&](const std::string& lines) {
    for (int i = 0; i < 50; ++i, std::this_thread::sleep_for(100ms))
      if (Ask({"music"}) == std::vector<std::string>{lines}) return true;
    return false;
  };
  EXPECT_EQ(Ask({"menu undo"}), std::vector<std::string>{"ok"});
  EXPECT_TRUE(musicBecomes("1. one.mp3|2. three.ogg|3. two.wav"));
  EXPECT_EQ(Ask({"menu redo"}), std::vector<std::string>{"ok"});
  EXPECT_TRUE(musicBecomes("1. three.ogg|2. two.wav"));
  EXPECT_EQ(Ask({"choose Music/PlayMusicInterval 7", "choose Music/PlayMusicOrder 1", "choose Music/PlayMusicLoop 0"}),
            (std::vector<std::string>{"ok", "ok", "ok"}));

  // A new show starts with the gentle styles.
  EXPECT_EQ(Ask({"click styles-none"}), std::vector<std::string>{"ok"});
  EXPECT_EQ(State()["styles-ticked"], "0");
  EXPECT_EQ(Ask({"click styles-all"}), std::vector<std::string>{"ok"});
  EXPECT_EQ(State()["styles-ticked"], "127");
  EXPECT_EQ(Ask({"click styles-gentle", "tick 7 1", "tick 3 0"}), (std::vector<std::string>{"ok", "ok", "ok"}));
  EXPECT_EQ(State()["styles-ticked"], "24") << "the 24 gentle styles, 7 added, 3 taken out";
  EXPECT_EQ(Ask({"tick 0 1"}), std::vector<std::string>{"ok"});
  state = State();
  EXPECT_EQ(state["styles-ticked"], "24") << "style 0 is never drawn at random";
  EXPECT_NE(state["message"].find("never"), std::string::npos) << state["message"];
  const std::vector<std::string> rows = Ask({"style-row 0", "style-row 118"});
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_NE(rows[0].find("(never drawn at random)"), std::string::npos) << rows[0];
  EXPECT_GT(rows[1].size(), 6u) << "a style's row shows its number and name: " << rows[1];
  Screenshot("studio-music-styles.png");

  EXPECT_EQ(Ask({"page Picture", "select 0"}), (std::vector<std::string>{"ok", "ok"}));
  EXPECT_EQ(State()["caption-xy"], "0");
  EXPECT_EQ(Ask({"choose File#CaptionPosition 6", "choose File#CaptionX 40", "choose File#CaptionY 300"}),
            (std::vector<std::string>{"ok", "ok", "ok"}));
  EXPECT_EQ(State()["caption-xy"], "1");
  Screenshot("studio-picture-xy.png");
  EXPECT_EQ(Ask({"page Show", "choose Splash/SplashInterval 5", "choose Splash/SplashFadeOut 0",
                 "choose Background/BackgroundImageMode 2", "choose CustomizeSettingDlg/BannerLink https://example.org/",
                 "choose CustomizeSettingDlg/UsingBannerLink 1"}),
            (std::vector<std::string>(6, "ok")));
  Screenshot("studio-show-timings.png");
  EXPECT_EQ(Ask({"menu save"}), std::vector<std::string>{"ok"});
  ASSERT_TRUE(WaitForState([](auto& s) { return s["changed"] == "0"; }, 20s));

  const std::string project = ReadFileText(dir / "music.ini");
  for (const char* line : {"\nMusic1=three.ogg", "\nMusic2=two.wav", "\nMusicCount=2", "\nPlayMusicInterval=7",
                           "\nPlayMusicOrder=2", "\nPlayMusicLoop=0", "\n0=0", "\n3=0", "\n4=1", "\n7=1", "\n8=0",
                           "\n118=1", "\nFile0CaptionPosition=6", "\nFile0CaptionX=40", "\nFile0CaptionY=300",
                           "\nSplashInterval=5", "\nSplashFadeOut=0", "\nBackgroundImageMode=2",
                           "\nBannerLink=https://example.org/", "\nUsingBannerLink=1"})
    EXPECT_NE(project.find(line), std::string::npos) << line + 1 << " missing in\n" << project;
  EXPECT_EQ(project.find("one.mp3"), std::string::npos) << project;
  EXPECT_EQ(project.find("notes.txt"), std::string::npos) << project;

  // At the window's smallest the two lists share the page.
  EXPECT_EQ(Ask({"size 760 560", "page Music"}), (std::vector<std::string>{"ok", "ok"}));
  Screenshot("studio-music-styles-small.png");
}

// A Linux player placed beside MorvaleStudio.exe: Build makes the Linux screen saver too, the
// same bytes as morvale-pack's.
TEST_F(WindowsStudio, ALinuxPlayerBesideItBuildsTheLinuxScreenSaverToo) {
  fs::create_directories(dir / "app");
  fs::copy_file(wine.buildDir + "/MorvaleStudio.exe", dir / "app/MorvaleStudio.exe");
  const std::string linuxPlayer = std::string(MORVALE_BIN_DIR) + "/morvalesaver";
  fs::copy_file(linuxPlayer, dir / "app/morvalesaver");
  ASSERT_TRUE(HostValue(Host({"studio-start", "\"" + WinePath(dir / "app/MorvaleStudio.exe") + "\""}), "startup-ms"));
  EXPECT_EQ(Ask({"add-folder " + WinePath(photos)}), std::vector<std::string>{"ok"});
  ASSERT_TRUE(WaitForState([](auto& s) { return s["pictures"] == "3" && s["busy"] == "0"; }));
  EXPECT_EQ(Ask({"save-as " + WinePath(dir / "both.ini"), "menu build"}), (std::vector<std::string>{"ok", "ok"}));
  ASSERT_TRUE(WaitForState([](auto& s) { return s["building"] == "0" && s["message"].rfind("Built", 0) == 0; }))
      << State()["message"];
  const std::string pack = std::string(MORVALE_BIN_DIR) + "/morvale-pack build '" + (dir / "both.ini") + "' '" +
                           (dir / "linux-saver") + "' --player '" + linuxPlayer + "' >/dev/null";
  ASSERT_EQ(std::system(pack.c_str()), 0) << pack;
  ASSERT_TRUE(FileExists(dir / "both"));
  EXPECT_TRUE(ReadWholeFile(dir / "both") == ReadWholeFile(dir / "linux-saver")) << "the Linux screen saver differs";
  EXPECT_TRUE(FileExists(dir / "both.scr"));
}

INSTANTIATE_TEST_SUITE_P(Windows64, WindowsStudioBoth, ::testing::Values(WineArch::X86_64),
                         [](const auto& info) { return std::string(ArchName(info.param)); });
INSTANTIATE_TEST_SUITE_P(Windows32, WindowsStudioBoth, ::testing::Values(WineArch::I686),
                         [](const auto& info) { return std::string(ArchName(info.param)); });

}  // namespace
}  // namespace morvale::test
