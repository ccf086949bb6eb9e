#include <cstdio>

#include "screensaver/RunModes.h"

namespace morvale {

int RunShowMode(const CommandLine&) {
  std::fprintf(stderr, "morvalesaver: the show mode is not there yet.\n");
  return 0;
}

}  // namespace morvale
