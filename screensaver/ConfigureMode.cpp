#include <cstdio>

#include "screensaver/RunModes.h"

namespace morvale {

int RunConfigureMode(const CommandLine&) {
  std::fprintf(stderr, "morvalesaver: the configure mode is not there yet.\n");
  return 0;
}

}  // namespace morvale
