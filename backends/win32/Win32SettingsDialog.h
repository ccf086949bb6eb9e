#pragma once
// The settings dialog on Windows: a dialog from the templates of SettingsDialog.rc (banner, three
// tab pages from common controls, OK and Cancel), made when this object is made and hidden until
// RunModal, so the logic fills its controls before the viewer sees it. RunModal disables the
// owner window, if any, while it runs, as a modal dialog does; without one the dialog has no
// taskbar button, like the rest of the program.
#include "backends/win32/Win32.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "backends/win32/FontRuns.h"
#include "raster/Bitmap.h"
#include "settingform/SettingsDialogView.h"

namespace morvale {

class Win32SettingsDialog final : public SettingsDialog {
 public:
  // owner: the window the dialog is modal to, or nullptr. Throws std::runtime_error when the
  // dialog cannot be made.
  explicit Win32SettingsDialog(HWND owner);
  ~Win32SettingsDialog() override;
  Win32SettingsDialog(const Win32SettingsDialog&) = delete;
  Win32SettingsDialog& operator=(const Win32SettingsDialog&) = delete;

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
  // Shown inside the dialog, beside the buttons, in dark red, whole: the bar and the dialog
  // grow downwards for a message longer than the bar; empty hides it.
  void SetErrorMessage(const std::string& message) override;
  void SetSettingsEnabled(bool enabled) override;
  void ShowError(const std::string& message) override;
  DialogResult RunModal() override;
  void EndModal() override;

  HWND Handle() const { return dialog_; }

 private:
  static INT_PTR CALLBACK DialogProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  static INT_PTR CALLBACK PageProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  static BOOL CALLBACK CloseMessageWindow(HWND window, LPARAM dialog);
  INT_PTR HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
  void Command(int id, int code);
  void ShowPage(int index);
  void PlacePages();
  // Makes the message bar (and the dialog with it) as tall as text needs, never smaller than
  // designed.
  void FitMessageBar(HWND bar, const std::wstring& text);
  // A control of the dialog or of one of its pages.
  HWND Item(int id) const;
  // The screen saver's name, the owner-drawn title of the About page.
  void DrawName(HDC dc, const RECT& area);

  HWND owner_ = nullptr;
  HWND hiddenOwner_ = nullptr;  // ours, when there is no owner_
  HWND dialog_ = nullptr;
  std::array<HWND, 3> pages_{};
  HFONT nameFont_ = nullptr;
  FontRuns nameRuns_;
  RECT messageDesign_{};  // the message bar as designed, in the dialog's client coordinates
  SIZE dialogDesign_{};   // the dialog's window as designed
  Bitmap banner_;
  bool bannerIsLink_ = false;
  std::optional<DialogResult> result_;
  bool ended_ = false;  // EndModal came: every RunModal answers Cancel
};

}  // namespace morvale
