#pragma once
// MorvaleStudio.exe put together: the common controls and the shell's apartment started, the
// player it carries written out, the Win32 window over studio::Studio on the message loop.
#include <string>
#include <vector>

namespace morvale {

// Runs the Studio until its window closes; args: nothing, or the project to open. The exit code.
int RunWindowsStudio(const std::vector<std::string>& args);

}  // namespace morvale
