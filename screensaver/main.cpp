// The player's entry point: reads the command line and starts the run mode it names.
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <vector>

#include "screensaver/CommandLine.h"
#include "screensaver/RunModes.h"

int main(int argc, char** argv) {
  using namespace morvale;
  const std::string program = argc > 0 ? argv[0] : "morvalesaver";
  CommandLine commandLine;
  try {
    commandLine = ReadCommandLine(std::vector<std::string>(argv + 1, argv + argc),
                                  std::getenv("XSCREENSAVER_WINDOW"));
  } catch (const CommandLineError& e) {
    std::fprintf(stderr, "morvalesaver: %s\nTry '%s --help'.\n", e.what(), program.c_str());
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
