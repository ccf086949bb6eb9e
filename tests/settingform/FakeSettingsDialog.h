#pragma once
// A settings dialog without a window: it keeps what the logic puts into it, and the test sets
// its controls as a viewer would.
#include <map>
#include <string>
#include <vector>

#include "settingform/SettingsDialogView.h"

namespace morvale::test {

class FakeSettingsDialog final : public SettingsDialog {
 public:
  void SelectFirstTab() override { firstTabSelected = true; }
  void SetBanner(const Bitmap& b) override { banner = b; }
  void SetBannerIsLink(bool isLink) override { bannerIsLink = isLink; }
  void SetReadmeLines(const std::vector<std::string>& lines) override { readme = lines; }
  void SetScreensaverName(const std::string& text) override { name = text; }
  void SetAuthor(const std::string& text) override { author = text; }
  void SetCompany(const std::string& text) override { company = text; }
  void SetChecked(SettingsCheckBox box, bool checked) override { checks[box] = checked; }
  bool Checked(SettingsCheckBox box) const override { return checks.at(box); }
  void SetTransitionStepPosition(int p) override { position = p; }
  int TransitionStepPosition() const override { return position; }
  void SetErrorMessage(const std::string& message) override { errorMessage = message; }
  void SetSettingsEnabled(bool enabled) override { settingsEnabled = enabled; }
  void ShowError(const std::string& message) override { errors.push_back(message); }
  DialogResult RunModal() override { return DialogResult::Cancel; }
  void EndModal() override {}

  bool firstTabSelected = false;
  Bitmap banner;
  bool bannerIsLink = false;
  std::vector<std::string> readme;
  std::string name, author, company;
  std::map<SettingsCheckBox, bool> checks;
  int position = 0;
  std::string errorMessage;     // the message area; empty when hidden
  bool settingsEnabled = true;  // the settings controls and OK
  std::vector<std::string> errors;  // message windows
};

}  // namespace morvale::test
