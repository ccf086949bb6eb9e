#include <algorithm>
#include <cstdio>
#include <exception>

#include "package/PackageReader.h"
#include "screensaver/CommandLine.h"
#include "screensaver/RunModeBackend.h"
#include "screensaver/PreviewPicture.h"
#include "screensaver/RunModes.h"

namespace morvale {

// The host's preview area gets one still picture in a child window, until the host destroys
// that window. The picture is loaded, and its scratch files gone, before the window exists.
int RunPreviewMode(const CommandLine& commandLine) {
  std::optional<Rect> area = PreviewParentRect(commandLine.PreviewParent);
  if (!area) {
    std::fprintf(stderr, "morvalesaver: no window %lu to draw the preview in.\n", commandLine.PreviewParent);
    return 1;
  }
  // X has no windows without pixels.
  area->right = std::max(area->right, 1);
  area->bottom = std::max(area->bottom, 1);
  try {
    const Bitmap picture = LoadPreviewPicture(PackageFilePath(commandLine.PackagePath));
    RunPreviewWindow(commandLine.PreviewParent, StretchToPreviewArea(picture, *area));
  } catch (const std::exception& e) {
    std::fprintf(stderr, "morvalesaver: preview: %s\n", e.what());
    return 1;
  }
  return 0;
}

}  // namespace morvale
