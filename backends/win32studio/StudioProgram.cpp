/*
 * Runs the Studio program on Windows. It starts the backend, the common controls and COM, writes
 * out the embedded player, then builds the window, the studio and the message loop and runs until
 * the window closes. The window and the studio refer to each other, so Attach follows the studio's
 * construction, and the loop is stopped from the window's close callback. A standard exception
 * thrown while starting or running is shown in a message box and gives exit code 1. COM is
 * uninitialised on both paths.
 */
#include "backends/win32studio/StudioProgram.h"

#include "backends/win32/Win32.h"

#include <commctrl.h>
#include <objbase.h>

#include <exception>
#include <filesystem>

#include "platform/Backend.h"
#include "platform/FileSystem.h"
#include "backends/win32/GdiTextRenderer.h"
#include "backends/win32/WideText.h"
#include "backends/win32/Win32EventLoop.h"
#include "backends/win32studio/EmbeddedPlayer.h"
#include "backends/win32studio/Win32StudioWindow.h"
#include "studio/Studio.h"

namespace morvale {

namespace {

// How the program was asked to show its window (a shortcut may say minimised or maximised).
int ShowCommand() {
  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  GetStartupInfoW(&startup);
  // Without STARTF_USESHOWWINDOW the wShowWindow field has no meaning, so the default is used.
  return (startup.dwFlags & STARTF_USESHOWWINDOW) ? startup.wShowWindow : SW_SHOWDEFAULT;
}

}  // namespace

int RunWindowsStudio(const std::vector<std::string>& args) {
  InitBackend(nullptr);
  const INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX),
                                      ICC_LISTVIEW_CLASSES | ICC_TAB_CLASSES | ICC_PROGRESS_CLASS | ICC_UPDOWN_CLASS |
                                          ICC_STANDARD_CLASSES};
  InitCommonControlsEx(&controls);
  // The folder chooser is a shell object of the apartment model.
  CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
  int code = 0;
  try {
    studio::StudioPlaces places;
    // The player is written first, and its path goes to both the window and the studio.
    places.windowsPlayer = WriteEmbeddedPlayer(PrivateDirectory());
    // A Linux player placed beside the program: the Linux screen saver is built too.
    const std::filesystem::path linuxPlayer =
        std::filesystem::path(ToWide(ProgramFilePath())).parent_path() / L"morvalesaver";
    if (FileExists(ToUtf8(linuxPlayer.wstring()))) places.linuxPlayer = ToUtf8(linuxPlayer.wstring());
    // The folder name is joined straight onto PrivateDirectory's result, the same way
    // WriteEmbeddedPlayer appends its file name.
    places.playDirectory = PrivateDirectory() + "studio-play";

    // The studio is declared after the loop, the renderer, the thumbnail maker and the window it
    // uses, so it is destroyed before them.
    Win32EventLoop loop;
    GdiTextRenderer text;
    studio::DecodingThumbnailMaker thumbnails;
    Win32StudioWindow window(places.windowsPlayer, SettingsDirectory() + "\\studio.ini");
    studio::Studio studio(window, loop, &text, thumbnails, places);
    // The window gets the studio only once the studio exists, and the studio needed the window
    // first to be built.
    window.Attach(studio);
    window.OnClosed = [&] { loop.Quit(); };
    // Every message goes to the window first, and PreTranslate returns whether the window took it.
    loop.PreTranslate = [&](MSG& msg) { return window.PreTranslate(msg); };
    window.Show(ShowCommand());
    // Exactly one argument is a project to open. Any other count opens an empty Studio.
    if (args.size() == 1) studio.Open(args[0]);
    loop.Run();
  } catch (const std::exception& e) {
    MessageBoxW(nullptr, ToWide(std::string("MorvaleSaver Studio cannot start: ") + e.what()).c_str(),
                L"MorvaleSaver Studio", MB_OK | MB_ICONERROR);
    code = 1;
  }
  CoUninitialize();
  return code;
}

}  // namespace morvale
