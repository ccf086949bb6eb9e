#pragma once
// "Install": a built .scr put where this user's programs go and made the screen saver Windows
// starts, then the Screen Saver settings opened on it.
#include <string>

namespace morvale {

// Where Install copies a .scr: the user's own program folder (%LOCALAPPDATA%\Programs\MorvaleSaver).
std::string UserScreenSaverFolder();

// Copies scr into UserScreenSaverFolder() and makes it this user's screen saver (HKCU\Control
// Panel\Desktop: SCRNSAVE.EXE and ScreenSaveActive, which the Screen Saver settings read and
// list it from). Gives the installed file; throws saying what failed.
std::string InstallScreenSaver(const std::string& scr);

// Opens the Screen Saver settings of the control panel; false when Windows cannot.
bool OpenScreenSaverSettings();

}  // namespace morvale
