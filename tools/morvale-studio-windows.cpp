// MorvaleStudio.exe: makes a screen saver from photos in a window, on Windows. The logic is
// studio/Studio; this file only puts it together with the Win32 window, the message loop, GDI's
// captions and the i686 player the program carries.
#include "platform/win32/Win32.h"

#include <commctrl.h>
#include <objbase.h>

#include <exception>
#include <filesystem>
#include <string>

#include "platform/Backend.h"
#include "platform/FileSystem.h"
#include "platform/ProgramArguments.h"
#include "platform/win32/GdiTextRenderer.h"
#include "platform/win32/WideText.h"
#include "platform/win32/Win32EventLoop.h"
#include "platform/win32studio/EmbeddedPlayer.h"
#include "platform/win32studio/Win32StudioWindow.h"
#include "studio/Studio.h"

namespace fs = std::filesystem;
using namespace morvale;

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int show) {
  const std::vector<std::string> args = ProgramArguments(0, nullptr);
  InitBackend(nullptr);
  const INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX),
                                      ICC_LISTVIEW_CLASSES | ICC_TAB_CLASSES | ICC_PROGRESS_CLASS | ICC_UPDOWN_CLASS |
                                          ICC_STANDARD_CLASSES};
  InitCommonControlsEx(&controls);
  // The folder chooser is a shell object of the apartment model.
  CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
  try {
    studio::StudioPlaces places;
    places.windowsPlayer = WriteEmbeddedPlayer(PrivateDirectory());
    // A Linux player placed beside the program: the Linux screen saver is built too.
    const fs::path linuxPlayer = fs::path(ToWide(ProgramFilePath())).parent_path() / L"morvalesaver";
    if (FileExists(ToUtf8(linuxPlayer.wstring()))) places.linuxPlayer = ToUtf8(linuxPlayer.wstring());
    places.playDirectory = PrivateDirectory() + "studio-play";

    Win32EventLoop loop;
    GdiTextRenderer text;
    studio::DecodingThumbnailMaker thumbnails;
    Win32StudioWindow window(places.windowsPlayer, SettingsDirectory() + "\\studio.ini");
    studio::Studio studio(window, loop, &text, thumbnails, places);
    window.Attach(studio);
    window.OnClosed = [&] { loop.Quit(); };
    loop.PreTranslate = [&](MSG& msg) { return window.PreTranslate(msg); };
    window.Show(show);
    if (args.size() == 1) studio.Open(args[0]);
    loop.Run();
  } catch (const std::exception& e) {
    MessageBoxW(nullptr, ToWide(std::string("MorvaleSaver Studio cannot start: ") + e.what()).c_str(),
                L"MorvaleSaver Studio", MB_OK | MB_ICONERROR);
    CoUninitialize();
    return 1;
  }
  CoUninitialize();
  return 0;
}
