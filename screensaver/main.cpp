// The player's entry point on Linux.
#include <cstdlib>
#include <string>
#include <vector>

#include "screensaver/PlayerMain.h"

int main(int argc, char** argv) {
  return morvale::PlayerMain(argc > 0 ? argv[0] : "morvalesaver",
                             std::vector<std::string>(argv + 1, argv + argc),
                             std::getenv("XSCREENSAVER_WINDOW"));
}
