#include <cstdio>

#include "screensaver/RunModes.h"

namespace morvale {

int RunPreviewMode(const CommandLine&) {
  std::fprintf(stderr, "morvalesaver: the preview mode is not there yet.\n");
  return 0;
}

}  // namespace morvale
