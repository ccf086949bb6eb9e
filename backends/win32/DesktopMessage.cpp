// The message box for a folder dropped on morvale-pack.exe, and whether anyone reads its console.
#include "backends/win32/Win32.h"

#include "platform/DesktopMessage.h"
#include "backends/win32/WideText.h"

namespace morvale {

void ShowDesktopMessage(const std::string& title, const std::string& text, bool problem) {
  // Explorer starts a console program in a console window of its own, which would stay, empty,
  // behind the message box; from a command prompt this only lets go of the prompt's console.
  FreeConsole();
  MessageBoxW(nullptr, ToWide(text).c_str(), ToWide(title).c_str(),
              MB_OK | MB_SETFOREGROUND | (problem ? MB_ICONERROR : MB_ICONINFORMATION));
}

bool ConsoleIsOwn() {
  // From a command prompt the console is shared with the prompt; Wine gives 0 (no console).
  DWORD processes[2];
  return GetConsoleProcessList(processes, 2) == 1;
}

}  // namespace morvale
