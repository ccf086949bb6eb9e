#pragma once
// The reading part of the show window's start-up: unpacks the package into the work directory,
// or takes the test-run file when there is no package, and fills the show model from the
// manifest and the viewer's user settings.
#include <string>

#include "package/Manifest.h"
#include "package/Unpacker.h"
#include "show/ShowModel.h"

namespace morvale {

struct ShowSources {
  std::string PackageFile;       // the file whose end holds the package
  std::string WorkDirectory;     // where a package is unpacked
  std::string TestRunFile;       // read when PackageFile holds no package
  std::string UserSettingsFile;  // the viewer's settings for this screen saver
  // PackageFile was named by the viewer (--package): without a package in it there is nothing
  // to show, whatever test-run file there is.
  bool PackageRequired = false;
};

// Fills model and manifest. From a package, model names the stored pictures, splash,
// background and sounds by where they lie in it (and keeps the package open); only the music
// is unpacked. A damaged package, a work directory that cannot be made, a file
// that cannot be written, or nothing to show (no package where one is required, or neither a
// package nor a test-run file) throws with a message naming it; model then holds what was read
// before. Files named by the model are not checked here: the scene loop and the splash step
// test each one when they use it.
// checkpoint runs between the stored files while the package is unpacked; see UnpackForShow.
void LoadShowModel(const ShowSources& sources, ShowModel& model, Manifest& manifest,
                   const UnpackCheckpoint& checkpoint = {});

}  // namespace morvale
