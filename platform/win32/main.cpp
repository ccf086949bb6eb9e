// The player's entry point on Windows: the display control panel starts it with /s, /c,
// /c:HWND, /p HWND or nothing. The wide command line becomes UTF-8 for the portable layers.
#include "platform/win32/Win32.h"

#include <shellapi.h>

#include <string>
#include <vector>

#include "platform/win32/WideText.h"
#include "screensaver/PlayerMain.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  int argc = 0;
  LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  std::vector<std::string> args;
  for (int i = 1; argv && i < argc; ++i) args.push_back(morvale::ToUtf8(argv[i]));
  if (argv) LocalFree(argv);
  return morvale::PlayerMain("morvalesaver.scr", args, nullptr);
}
