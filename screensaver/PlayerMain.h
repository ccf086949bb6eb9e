#pragma once
// The player's entry point behind each system's own: main on Linux, wWinMain on Windows. Reads
// the command line and starts the run mode it names; returns the process exit code.
#include <string>
#include <vector>

namespace morvale {

// args excludes the program name; xscreensaverWindow is $XSCREENSAVER_WINDOW or nullptr.
int PlayerMain(const std::string& program, const std::vector<std::string>& args,
               const char* xscreensaverWindow);

}  // namespace morvale
