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

  // Fills the dialog before it is shown. The viewer's settings, the texts and addresses, and the
  // banner and readme are prepared apart, so that a fault in one leaves the others working; each
  // fault is shown in the dialog's message area. The settings controls and OK stay disabled
  // unless they hold the viewer's settings.
  void FormCreate();
  // OK pressed: saves the eight choices while the dialog is still open. False when they could
  // not be saved; the message area then says why ("Unable to write to PATH"), and the viewer
  // may press OK again or cancel.
  bool OkButtonClick();
  // The dialog has closed. With OK, saves the choices unless OK's click already did, and throws
  // "Unable to write to PATH" when they cannot be saved.
  void FormClose(DialogResult result);

  void WebsiteButtonClick();
  void BannerImageClick();

  const std::string& WebsiteAddress() const { return WebsiteAddress_; }
  const std::string& BannerLinkAddress() const { return BannerLinkAddress_; }
  // True once the controls hold the viewer's settings; only then does OK save them.
  bool ControlsFilled() const { return ControlsFilled_; }

 private:
  void Save();

  SettingsDialog& dialog_;
  OptionFormPlaces places_;
  AddressLauncher launch_;
  std::string Identity_;  // the manifest's Identify/Id, which the saved settings belong to
  std::string WebsiteAddress_;
  std::string BannerLinkAddress_;
  bool ControlsFilled_ = false;
  bool Saved_ = false;
};

}  // namespace morvale
