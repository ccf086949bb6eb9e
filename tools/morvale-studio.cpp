// morvale-studio: makes a screen saver from photos in a window. The logic is studio/Studio; this
// file only puts it together with the GTK window, the GLib loop and the thumbnail cache.
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <string>

#include "platform/Backend.h"
#include "platform/FileSystem.h"
#include "backends/gtkstudio/FreedesktopThumbnails.h"
#include "backends/gtkstudio/StudioWindow.h"
#include "studio/Studio.h"

namespace fs = std::filesystem;
using namespace morvale;

namespace {

const char* kHelp = R"(Usage: morvale-studio [PROJECT.ini]

Opens MorvaleSaver Studio, a window to make a screen saver from photos: add pictures or a whole
folder, put them in order, choose how long each stays, how it comes in and its caption, see the
transition in the preview as it will play, play the show (F5) and build the screen saver
(Ctrl+B). A project is a morvale-pack source file, so `morvale-pack build PROJECT.ini OUT`
makes the same screen saver.
)";

// The 32-bit Windows player a .scr is made of, where an install puts it.
std::string WindowsPlayer(const fs::path& bin) {
  for (const fs::path& p : {bin / "../lib/morvalesaver/morvalesaver-i686.scr", bin / "morvalesaver-i686.scr"})
    if (FileExists(p.string())) return fs::weakly_canonical(p).string();
  return {};
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && (!std::strcmp(argv[1], "--help") || !std::strcmp(argv[1], "-h"))) {
    std::fputs(kHelp, stdout);
    return 0;
  }
  if (argc > 2) {
    std::fputs(kHelp, stderr);
    return 2;
  }
  std::string whyNot;
  if (!InitBackend(&whyNot)) {
    std::fprintf(stderr, "morvale-studio: no display: %s\n", whyNot.c_str());
    return 1;
  }
  try {
    const fs::path bin = fs::path(ProgramFilePath()).parent_path();
    studio::StudioPlaces places;
    places.linuxPlayer = (bin / "morvalesaver").string();
    places.windowsPlayer = WindowsPlayer(bin);
    places.playDirectory = PrivateDirectory() + "studio-play";

    auto loop = CreateEventLoop();
    auto text = CreateTextRenderer();
    FreedesktopThumbnails thumbnails;
    StudioWindow window(places.linuxPlayer, SettingsDirectory() + "/studio.ini");
    studio::Studio studio(window, *loop, text.get(), thumbnails, places);
    window.Attach(studio);
    window.OnClosed = [&] { loop->Quit(); };
    if (argc == 2) studio.Open(argv[1]);
    loop->Run();
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "morvale-studio: %s\n", e.what());
    return 1;
  }
}
