#include <cstdio>
#include <exception>

#include "package/PackageReader.h"
#include "platform/Backend.h"
#include "screensaver/CommandLine.h"
#include "screensaver/RunModeBackend.h"
#include "screensaver/RunModes.h"
#include "settingform/OptionForm.h"

namespace morvale {

// The settings dialog, modal, for the screen saver whose package the command line names (or
// this executable's own).
int RunConfigureMode(const CommandLine& commandLine) {
  std::unique_ptr<SettingsDialog> dialog = CreateSettingsDialog(commandLine.DialogOwner);
  if (!dialog) {
    std::fprintf(stderr, "morvalesaver: the settings dialog needs an X display (is DISPLAY set?).\n");
    return 1;
  }
  // A termination signal closes the dialog as Cancel does: nothing is saved, nothing is left.
  std::unique_ptr<BackendHold> signals = WatchTerminationSignals([&dialog] { dialog->EndModal(); });
  try {
    TOptionForm form(*dialog, OptionFormPlaces::For(PackageFilePath(commandLine.PackagePath)),
                     CreateAddressLauncher());
    form.FormCreate();
    form.FormClose(dialog->RunModal());
  } catch (const std::exception& e) {
    // The viewer's choices were not saved: say so where the viewer looks, and to the caller.
    dialog->ShowError(e.what());
    return 1;
  }
  return 0;
}

}  // namespace morvale
