#include "settingform/OptionForm.h"

#include <algorithm>
#include <cstdint>
#include <exception>
#include <memory>

#include "package/Manifest.h"
#include "package/PackageLayout.h"
#include "package/PackageReader.h"
#include "package/UserSettings.h"
#include "platform/IniFile.h"
#include "settingform/DefaultBanner.h"
#include "settingform/ReadmeText.h"
#include "settingform/StoredPicture.h"

namespace morvale {

const std::vector<std::string> kDefaultReadme = {
    "This screen saver came without a readme.",
    "",
    // one paragraph a line: the text box wraps it
    "Its pictures, music and settings were put together by its author; the General and Exit "
    "Conditions tabs let you choose how it plays on this computer.",
};

namespace {

// The design state of the track bar, which the dialog keeps when the settings cannot be read.
constexpr int kDesignTransitionStep = 3;
// What the track bar can show.
constexpr int kLowestStep = 1;
constexpr int kFastestStep = 10;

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
  return {packageFile, UserSettingsPath(packageFile)};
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
  dialog_.OnOkButtonClick = [this] { return OkButtonClick(); };
}

void TOptionForm::FormCreate() {
  dialog_.SelectFirstTab();
  std::vector<std::string> faults;
  // Runs one part of the preparation; a fault ends that part only.
  auto prepare = [&faults](auto&& part) {
    try {
      part();
    } catch (const std::exception& e) {
      faults.push_back(e.what());
    }
  };

  std::unique_ptr<PackageReader> reader;
  Manifest manifest;
  // The manifest, whatever the package flag says: the bare player has an empty one, and every
  // key then takes its default. Without it nothing of the package or the settings is known.
  // A manifest that cannot be read leaves no package to go on with: nothing more is read, and
  // the one message says why.
  prepare([&] {
    auto opened = std::make_unique<PackageReader>(places_.PackageFile);
    std::string text;
    try {
      text = opened->ReadManifest();
    } catch (const PackageError&) {
      // Without the package flag the file holds no package at all (one cut short loses its
      // trailer): the dialog says so in the show's words, not by the garbage it found.
      if (opened->ReadPackageFlag() != 1) throw PackageError(NoPackageMessage(places_.PackageFile));
      throw;
    }
    manifest = ReadManifest(ProfileText(text), ManifestKind::Package);
    reader = std::move(opened);
  });

  if (reader) {
    prepare([&] {
      Identity_ = manifest.Identify.Id;
      ShowSettings(dialog_, OpenUserSettingsForDialog(places_.UserSettingsFile, manifest));
      ControlsFilled_ = true;
    });

    const auto& customize = manifest.CustomizeSettingDlg;
    dialog_.SetScreensaverName(customize.ScreensaverName);
    dialog_.SetAuthor(customize.Author);
    dialog_.SetCompany(customize.Company);
    WebsiteAddress_ = customize.website;
    BannerLinkAddress_ = customize.UsingBannerLink ? customize.BannerLink : std::string();
    // The hand cursor promises a page: none for an address that will not be opened.
    dialog_.SetBannerIsLink(IsOpenableWebAddress(BannerLinkAddress_));

    prepare([&] {
      // Behind the manifest lie the preview image, then the banner, then the readme.
      const std::vector<StoredFile> files =
          LayOutPackage(manifest, reader->ManifestStart(), LayoutExtent::Customize);
      if (const StoredFile* banner = FindStoredFile(files, StoredFileRole::BannerImage)) {
        // A banner that does not decode leaves the default one: the viewer's settings matter
        // more than the author's picture.
        if (auto picture = DecodeStoredPicture(*reader, *banner)) dialog_.SetBanner(picture->Image());
      }
      if (const StoredFile* readme = FindStoredFile(files, StoredFileRole::ReadmeText)) {
        const std::vector<char> bytes =
            reader->ReadAt(readme->Offset, std::min<std::int64_t>(readme->Size, kReadmeShownLimit));
        dialog_.SetReadmeLines(ReadmeLinesToShow(std::string_view(bytes.data(), bytes.size()), readme->Size));
      }
    });
  }

  std::string message;
  for (const std::string& fault : faults) message += (message.empty() ? "" : "\n") + fault;
  dialog_.SetErrorMessage(message);
  dialog_.SetSettingsEnabled(ControlsFilled_);
}

void TOptionForm::Save() {
  WriteUserSettings(places_.UserSettingsFile, Identity_, SettingsOfControls(dialog_));
  Saved_ = true;
}

bool TOptionForm::OkButtonClick() {
  // Controls that never received the viewer's settings would store their design state over the
  // viewer's choices; OK is disabled then.
  if (!ControlsFilled_) return false;
  try {
    Save();
  } catch (const std::exception& e) {
    dialog_.SetErrorMessage(e.what());
    return false;
  }
  return true;
}

void TOptionForm::FormClose(DialogResult result) {
  if (result != DialogResult::OK || !ControlsFilled_ || Saved_) return;
  Save();
}

void TOptionForm::WebsiteButtonClick() { OpenWebAddress(WebsiteAddress_, launch_); }

void TOptionForm::BannerImageClick() {
  if (!BannerLinkAddress_.empty()) OpenWebAddress(BannerLinkAddress_, launch_);
}

}  // namespace morvale
