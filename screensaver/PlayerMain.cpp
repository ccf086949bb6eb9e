/*
 * Runs the player: a malformed command line exits with 2 and a pointer to --help, --help prints
 * the usage and exits with 0, and otherwise the named mode runs, with any exception it lets out
 * reported on stderr as exit code 1.
 */
#include "screensaver/PlayerMain.h"

#include <cstdio>
#include <exception>

#include "screensaver/CommandLine.h"
#include "screensaver/RunModes.h"

namespace morvale {

int PlayerMain(const std::string& program, const std::vector<std::string>& args,
               const char* xscreensaverWindow) {
  CommandLine commandLine;
  try {
    commandLine = ReadCommandLine(args, xscreensaverWindow);
  } catch (const CommandLineError& e) {
    std::fprintf(stderr, "morvalesaver: %s\nTry '%s --help'.\n", e.what(), program.c_str());
    // Exit code 2 marks a usage mistake, apart from 1 for a mode that failed.
    return 2;
  }
  if (commandLine.Help) {
    std::fputs(CommandLineHelp(program).c_str(), stdout);
    return 0;
  }
  try {
    switch (commandLine.Mode) {
      case RunMode::Configure: return RunConfigureMode(commandLine);
      case RunMode::Preview: return RunPreviewMode(commandLine);
      case RunMode::Show: break;
    }
    return RunShowMode(commandLine);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "morvalesaver: %s\n", e.what());
    return 1;
  }
}

}  // namespace morvale
