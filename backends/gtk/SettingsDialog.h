#pragma once
// The settings dialog in GTK 3: the banner, a message area shown only when there is a problem,
// three tabs (General, Exit Conditions, About & Readme), Cancel and OK. It keeps its size
// whatever the package's texts, and OK is the default button. Every control carries its role's
// name as its widget name ("ShowCaptionCheckBox", "TransitionStepTrackBar", "readmeedit", ...),
// so tests and themes can find it.
#include <gtk/gtk.h>

#include <map>

#include "settingform/SettingsDialogView.h"

namespace morvale {

class GtkSettingsDialog final : public SettingsDialog {
 public:
  GtkSettingsDialog();
  ~GtkSettingsDialog() override;
  GtkSettingsDialog(const GtkSettingsDialog&) = delete;
  GtkSettingsDialog& operator=(const GtkSettingsDialog&) = delete;

  void SelectFirstTab() override;
  void SetBanner(const Bitmap& banner) override;
  void SetBannerIsLink(bool isLink) override;
  void SetReadmeLines(const std::vector<std::string>& lines) override;
  void SetScreensaverName(const std::string& text) override;
  void SetAuthor(const std::string& text) override;
  void SetCompany(const std::string& text) override;
  void SetChecked(SettingsCheckBox box, bool checked) override;
  bool Checked(SettingsCheckBox box) const override;
  void SetTransitionStepPosition(int position) override;
  int TransitionStepPosition() const override;
  void SetErrorMessage(const std::string& message) override;
  void SetSettingsEnabled(bool enabled) override;
  void ShowError(const std::string& message) override;
  DialogResult RunModal() override;
  void EndModal() override;

  GtkWidget* Widget() const { return dialog_; }
  bool BannerIsLink() const { return bannerIsLink_; }
  // The banner as it is drawn into its frame: the picture stretched to 415 x 63.
  const Bitmap& BannerPicture() const { return banner_; }

 private:
  static gboolean DrawBanner(GtkWidget* widget, cairo_t* cr, gpointer self);
  static gboolean BannerPressed(GtkWidget* widget, GdkEventButton* event, gpointer self);
  static void BannerRealized(GtkWidget* widget, gpointer self);
  static void WebsiteClicked(GtkButton* button, gpointer self);
  void ApplyBannerCursor();

  GtkWidget* dialog_ = nullptr;
  GtkWidget* errorBox_ = nullptr;  // while ShowError waits
  bool ended_ = false;             // EndModal came
  GtkWidget* bannerBox_ = nullptr;
  GtkWidget* bannerArea_ = nullptr;
  GtkWidget* notebook_ = nullptr;
  GtkWidget* errorArea_ = nullptr;
  GtkWidget* errorText_ = nullptr;
  GtkWidget* trackBar_ = nullptr;
  GtkWidget* speedLabels_[2] = {};
  GtkWidget* okButton_ = nullptr;
  GtkWidget* nameLabel_ = nullptr;
  GtkWidget* authorLabel_ = nullptr;
  GtkWidget* companyLabel_ = nullptr;
  GtkWidget* readme_ = nullptr;
  std::map<SettingsCheckBox, GtkWidget*> checkBoxes_;
  Bitmap banner_;
  cairo_surface_t* bannerSurface_ = nullptr;
  bool bannerIsLink_ = false;
};

// Text from a package for display: UTF-8 as it is, anything else read as the Windows Western
// code page the authoring tool writes.
std::string ToDisplayText(const std::string& text);

}  // namespace morvale
