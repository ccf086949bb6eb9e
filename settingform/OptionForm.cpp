#include "settingform/OptionForm.h"

#include <algorithm>
#include <cstdio>
#include <exception>

#include "package/Manifest.h"
#include "package/PackageLayout.h"
#include "package/PackageReader.h"
#include "package/UserSettings.h"
#include "platform/FileSystem.h"
#include "platform/IniFile.h"
#include "settingform/DefaultBanner.h"
#include "settingform/ReadmeText.h"
#include "settingform/StoredPicture.h"

namespace morvale {

const std::vector<std::string> kDefaultReadme = {
    "This screen saver came without a readme.",
    "",
    "Its pictures, music and settings were put together by its author; the General and",
    "Exit Conditions tabs let you choose how it plays on this computer.",
};

namespace {

// The design state of the track bar, which the dialog keeps when its preparation fails early.
constexpr int kDesignTransitionStep = 3;
// What the track bar can show.
constexpr int kLowestStep = 1;
constexpr int kFastestStep = 10;

// The banner's scratch file, with the stored type after it.
constexpr const char* kBannerScratchName = "screesaverbannerimage";

void ShowSettings(SettingsDialog& dialog, const UserSettings& s) {
  dialog.SetChecked(SettingsCheckBox::ShowCaption, s.UserShowCaption);
  dialog.SetChecked(SettingsCheckBox::ShowBackground, s.UserShowBackground);
  dialog.SetChecked(SettingsCheckBox::PlayMusic, s.UserPlayMusic);
  dialog.SetChecked(SettingsCheckBox::ShowTransition, s.UserShowTransition);
  dialog.SetTransitionStepPosition(std::clamp(s.TransitionStep, kLowestStep, kFastestStep));
  dialog.SetChecked(SettingsCheckBox::MouseMove, s.ExitOnMouseMove);
  dialog.SetChecked(SettingsCheckBox::KeyPress, s.ExitOnKeyPress);
  dialog.SetChecked(SettingsCheckBox::MouseClick, s.ExitOnMouseClick);
}

UserSettings SettingsOfControls(const SettingsDialog& dialog) {
  UserSettings s;
  s.UserShowCaption = dialog.Checked(SettingsCheckBox::ShowCaption);
  s.UserShowBackground = dialog.Checked(SettingsCheckBox::ShowBackground);
  s.UserPlayMusic = dialog.Checked(SettingsCheckBox::PlayMusic);
  s.UserShowTransition = dialog.Checked(SettingsCheckBox::ShowTransition);
  s.TransitionStep = std::clamp(dialog.TransitionStepPosition(), kLowestStep, kFastestStep);
  s.ExitOnMouseMove = dialog.Checked(SettingsCheckBox::MouseMove);
  s.ExitOnKeyPress = dialog.Checked(SettingsCheckBox::KeyPress);
  s.ExitOnMouseClick = dialog.Checked(SettingsCheckBox::MouseClick);
  return s;
}

}  // namespace

OptionFormPlaces OptionFormPlaces::For(const std::string& packageFile) {
  return {packageFile, UserSettingsPath(packageFile), ""};
}

TOptionForm::TOptionForm(SettingsDialog& dialog, OptionFormPlaces places, AddressLauncher launch)
    : dialog_(dialog), places_(std::move(places)), launch_(std::move(launch)) {
  dialog_.SetBanner(MakeDefaultBanner());
  dialog_.SetBannerIsLink(false);
  dialog_.SetReadmeLines(kDefaultReadme);
  for (SettingsCheckBox box :
       {SettingsCheckBox::ShowCaption, SettingsCheckBox::ShowBackground, SettingsCheckBox::PlayMusic,
        SettingsCheckBox::ShowTransition, SettingsCheckBox::MouseMove, SettingsCheckBox::KeyPress,
        SettingsCheckBox::MouseClick})
    dialog_.SetChecked(box, false);
  dialog_.SetTransitionStepPosition(kDesignTransitionStep);
  dialog_.OnWebsiteButtonClick = [this] { WebsiteButtonClick(); };
  dialog_.OnBannerImageClick = [this] { BannerImageClick(); };
}

void TOptionForm::FormCreate() {
  try {
    Prepare();
  } catch (const std::exception& e) {
    dialog_.ShowError(e.what());
  }
}

void TOptionForm::Prepare() {
  dialog_.SelectFirstTab();

  // The manifest, whatever the package flag says: the bare player has an empty one, and every
  // key then takes its default.
  PackageReader reader(places_.PackageFile);
  const ProfileText manifestText(reader.ReadManifest());
  const Manifest manifest = ReadManifest(manifestText, ManifestKind::Package);

  const UserSettings settings = OpenUserSettingsForDialog(places_.UserSettingsFile, manifest);

  // Behind the manifest lie the preview image, then the banner, then the readme.
  const std::vector<StoredFile> files =
      LayOutPackage(manifest, reader.ManifestStart(), LayoutExtent::Customize);

  if (const StoredFile* banner = FindStoredFile(files, StoredFileRole::BannerImage)) {
    std::string scratch = places_.ScratchDirectory.empty() ? PrivateDirectory() : places_.ScratchDirectory;
    // A banner that does not decode leaves the default one: the viewer's settings matter more
    // than the author's picture.
    if (auto picture = LoadStoredPicture(reader, *banner, scratch + kBannerScratchName + banner->Type))
      dialog_.SetBanner(picture->Image());
  }

  if (const StoredFile* readme = FindStoredFile(files, StoredFileRole::ReadmeText)) {
    const std::vector<char> bytes = reader.ReadAt(readme->Offset, readme->Size);
    dialog_.SetReadmeLines(SplitReadmeLines(std::string_view(bytes.data(), bytes.size())));
  }

  const auto& customize = manifest.CustomizeSettingDlg;
  dialog_.SetScreensaverName(customize.ScreensaverName);
  dialog_.SetAuthor(customize.Author);
  dialog_.SetCompany(customize.Company);

  WebsiteAddress_ = customize.website;
  BannerLinkAddress_ = customize.UsingBannerLink ? customize.BannerLink : std::string();
  dialog_.SetBannerIsLink(!BannerLinkAddress_.empty());

  ShowSettings(dialog_, settings);
  ControlsFilled_ = true;
}

void TOptionForm::FormClose(DialogResult result) {
  // Controls that never received the viewer's settings (the preparation stopped before them)
  // would store their design state over the viewer's choices.
  if (result != DialogResult::OK || !ControlsFilled_) return;
  WriteUserSettings(places_.UserSettingsFile, SettingsOfControls(dialog_));
}

void TOptionForm::WebsiteButtonClick() { OpenWebAddress(WebsiteAddress_, launch_); }

void TOptionForm::BannerImageClick() {
  if (!BannerLinkAddress_.empty()) OpenWebAddress(BannerLinkAddress_, launch_);
}

}  // namespace morvale
