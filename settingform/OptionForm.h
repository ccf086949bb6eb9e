#pragma once
// TOptionForm: the settings dialog's logic, free of any toolkit. It fills the dialog from the
// package (names, addresses, banner, readme) and from the user settings file, writes the
// viewer's eight choices back when the dialog closes with OK, and opens the web addresses.
#include <string>
#include <vector>

#include "settingform/SettingsDialogView.h"
#include "platform/WebAddress.h"

namespace morvale {

// The readme the dialog shows when the package brings none.
extern const std::vector<std::string> kDefaultReadme;

// Where the dialog finds and keeps its files.
struct OptionFormPlaces {
  std::string PackageFile;       // the file whose end is the package (see PackageFilePath)
  std::string UserSettingsFile;  // the viewer's settings for that package
  // Where the banner passes through on its way to the decoder; ends with "/". Empty: the
  // user's private directory, found when it is needed.
  std::string ScratchDirectory;

  // The places of the screen saver held in packageFile.
  static OptionFormPlaces For(const std::string& packageFile);
};

class TOptionForm {
 public:
  // Puts the dialog into its design state: default banner and readme, check boxes clear, the
  // track bar at 3. Hooks the dialog's click events to the handlers below.
  TOptionForm(SettingsDialog& dialog, OptionFormPlaces places, AddressLauncher launch);
  TOptionForm(const TOptionForm&) = delete;
  TOptionForm& operator=(const TOptionForm&) = delete;

  // Fills the dialog before it is shown. An error ends the preparation where it happens: the
  // dialog shows its message and keeps what was set before it.
  void FormCreate();
  // Saves the eight choices when result is OK. Throws "Unable to write to PATH" when the
  // settings file cannot be written.
  void FormClose(DialogResult result);

  void WebsiteButtonClick();
  void BannerImageClick();

  const std::string& WebsiteAddress() const { return WebsiteAddress_; }
  const std::string& BannerLinkAddress() const { return BannerLinkAddress_; }
  // True once the controls hold the viewer's settings; only then does OK save them.
  bool ControlsFilled() const { return ControlsFilled_; }

 private:
  void Prepare();

  SettingsDialog& dialog_;
  OptionFormPlaces places_;
  AddressLauncher launch_;
  std::string WebsiteAddress_;
  std::string BannerLinkAddress_;
  bool ControlsFilled_ = false;
};

}  // namespace morvale
