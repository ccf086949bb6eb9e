// The player's entry point on Windows: the display control panel starts it with /s, /c,
// /c:HWND, /p HWND or nothing. The wide command line becomes UTF-8 for the portable layers.
#include "backends/win32/Win32.h"

#include "platform/ProgramArguments.h"
#include "screensaver/PlayerMain.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  return morvale::PlayerMain("morvalesaver.scr", morvale::ProgramArguments(0, nullptr), nullptr);
}
