// The player's entry point on Linux.
#include <cstdlib>
#include <string>
#include <vector>

#include "backends/gtk/TerminationSignalWatch.h"
#include "screensaver/PlayerMain.h"

int main(int argc, char** argv) {
  // A termination signal that comes before the mode's watch takes it waits for the watch, so
  // that it ends the show as Esc does instead of killing it by the default action.
  morvale::HoldTerminationSignals();
  return morvale::PlayerMain(argc > 0 ? argv[0] : "morvalesaver",
                             std::vector<std::string>(argv + 1, argv + argc),
                             std::getenv("XSCREENSAVER_WINDOW"));
}
