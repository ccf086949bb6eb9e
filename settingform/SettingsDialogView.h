#pragma once
// What the settings dialog's logic (settingform/) sees of the dialog window: its controls by
// role, the banner and readme, a message area inside it and a message window, and the modal
// run. The GTK dialog and the tests' fake implement it. The controls hold the viewer's choices
// while the dialog is open.
#include <functional>
#include <string>
#include <vector>

#include "raster/Bitmap.h"

namespace morvale {

enum class SettingsCheckBox {
  ShowCaption,     // "Show Image Captions"
  ShowBackground,  // "Show background Image"
  PlayMusic,       // "Play background music"
  ShowTransition,  // "Show Transition Effects"
  MouseMove,       // "Mouse Move Event"
  KeyPress,        // "Keyboard button press"
  MouseClick,      // "Mouse Button Click"
};

enum class DialogResult { OK, Cancel };

class SettingsDialog {
 public:
  virtual ~SettingsDialog() = default;

  virtual void SelectFirstTab() = 0;
  // Shown stretched over the banner frame (415 x 63).
  virtual void SetBanner(const Bitmap& banner) = 0;
  // A banner that is a link shows the hand-point cursor.
  virtual void SetBannerIsLink(bool isLink) = 0;
  // Text in the program's 8-bit code page or UTF-8; the view makes it displayable.
  virtual void SetReadmeLines(const std::vector<std::string>& lines) = 0;
  virtual void SetScreensaverName(const std::string& text) = 0;
  virtual void SetAuthor(const std::string& text) = 0;
  virtual void SetCompany(const std::string& text) = 0;

  virtual void SetChecked(SettingsCheckBox box, bool checked) = 0;
  virtual bool Checked(SettingsCheckBox box) const = 0;
  // The transition speed track bar: 1 (lowest) to 10 (fastest).
  virtual void SetTransitionStepPosition(int position) = 0;
  virtual int TransitionStepPosition() const = 0;

  // The dialog's own message area, for a problem the viewer should see while choosing: a part
  // of the package that cannot be shown, settings that cannot be read or saved. The text may
  // run over several lines; an empty text hides the area.
  virtual void SetErrorMessage(const std::string& message) = 0;
  // Whether the eight settings controls and OK can be used. Off while the controls do not hold
  // the viewer's settings, so that nothing else can be saved as theirs.
  virtual void SetSettingsEnabled(bool enabled) = 0;

  // A message window over the dialog with the error's text, for an error that ends the dialog.
  virtual void ShowError(const std::string& message) = 0;

  // Shows the dialog and waits until OK, Cancel, Esc or the close button ends it. OK ends it
  // only when OnOkButtonClick (if set) gives true; otherwise the dialog stays open, so the
  // viewer can press OK again or cancel.
  virtual DialogResult RunModal() = 0;
  // Ends the dialog as Cancel does, from outside (a termination signal): a running RunModal
  // returns Cancel, a later one returns Cancel at once, and an error message that is up closes.
  virtual void EndModal() = 0;

  std::function<void()> OnWebsiteButtonClick;
  std::function<void()> OnBannerImageClick;
  std::function<bool()> OnOkButtonClick;
};

}  // namespace morvale
