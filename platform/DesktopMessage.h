#pragma once
// A message for a person who started a program from the desktop rather than from a console, and
// so reads nothing it prints: on Windows, whoever drops a folder on morvale-pack.exe in
// Explorer. Only the Windows backend has one.
#include <string>

namespace morvale {

// Shows text in a message box under title, marked as a problem or as news, and returns once the
// person closes it. Nothing is printed after it: the program's console goes first.
void ShowDesktopMessage(const std::string& title, const std::string& text, bool problem);

// True when the program's console was opened for it alone, as Explorer opens one for a console
// program started there: nobody reads what it prints, and the window closes as it ends.
bool ConsoleIsOwn();

}  // namespace morvale
