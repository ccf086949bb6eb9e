/*
 * Tests the settings dialog logic, TOptionForm, against a windowless FakeSettingsDialog, a package
 * file built by the test helpers and a user settings file in a config subdirectory. Open builds a
 * fresh dialog and form and calls FormCreate, which fills texts, banner, readme, check boxes and
 * transition step from the manifest and, when its Id matches, from the settings file. Close passes
 * a dialog result to FormClose. The tests pin which paths write the settings file and which leave
 * its bytes alone, how damaged packages and refused writes are reported, and which addresses reach
 * the launcher.
 */
#include "settingform/OptionForm.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "package/Manifest.h"
#include "package/UserSettings.h"
#include "platform/IniFile.h"
#include "settingform/DefaultBanner.h"
#include "settingform/FakeSettingsDialog.h"
#include "support/CustomizePackage.h"

namespace morvale {
namespace {

using test::CustomizeFiles;
using test::FakeSettingsDialog;
using test::MakePackage;
using test::ReadFileText;
using test::SizeKeys;
using test::SolidBmp;
using test::ScratchDirectory;
using test::WithSystemLineEnds;
using test::WriteFileText;

using Box = SettingsCheckBox;
// Checks reports the boxes in this order, and every expected vector follows it; it is not the
// order of the ExitOption keys in the manifest.
constexpr Box kAllBoxes[] = {Box::ShowCaption, Box::ShowBackground, Box::PlayMusic,
                             Box::ShowTransition, Box::MouseMove, Box::KeyPress, Box::MouseClick};

// These package defaults differ from the built-in ones: step 7, and only a mouse click ends the
// show. Tests with a missing or foreign settings file expect exactly these values.
const char* kDefaultsManifest =
    "[Identify]\nId=build-2\n"
    "[Transition]\nTransitionStep=7\n"
    "[ExitOption]\nExitOnMouseMove=0\nExitOnMouseClick=1\nExitOnKeyPress=0\n"
    "[CustomizeSettingDlg]\nScreensaverName=Harbour Lights\nAuthor=Ana Sousa\n"
    "Company=Sousa Pictures\nwebsite=https://sousa.example/\nBannerLink=https://sousa.example/banner\n";

// One screen saver on disk: its package file and its user settings file, and
// the addresses the dialog handed to the desktop.
class OptionFormTest : public ::testing::Test {
 protected:
  void MakeScreensaver(const std::string& manifest, const CustomizeFiles& files = {}) {
    WriteFileText(packageFile, MakePackage(manifest, files));
  }
  void WriteSettingsFile(const std::string& text) {
    std::filesystem::create_directories(std::filesystem::path(settingsFile).parent_path());
    WriteFileText(settingsFile, text);
  }

  // Opens the dialog on the screen saver, as configure mode does before showing it.
  void Open() {
    dialog = std::make_unique<FakeSettingsDialog>();
    // The launcher records each address instead of opening it and reports success, so tests can
    // compare launched with what the dialog asked for.
    form = std::make_unique<TOptionForm>(*dialog, OptionFormPlaces{packageFile, settingsFile},
                                         [this](const std::string& a) {
                                           launched.push_back(a);
                                           return true;
                                         });
    // Each call starts from a new dialog, so reopening after a save shows only what was read back
    // from disk.
    form->FormCreate();
  }
  void Close(DialogResult result) { form->FormClose(result); }

  std::vector<bool> Checks() const {
    std::vector<bool> v;
    for (Box b : kAllBoxes) v.push_back(dialog->Checked(b));
    return v;
  }
  std::string Setting(const char* section, const char* key) const {
    // Reads the value fresh from disk; "<missing>" keeps an absent key apart from an empty one.
    return IniFile(settingsFile).ReadString(section, key, "<missing>");
  }

  ScratchDirectory dir;
  std::string packageFile = dir / "Harbour.scr";
  std::string settingsFile = dir / "config/screensaverusersettingHarbour.ini";
  std::unique_ptr<FakeSettingsDialog> dialog;
  std::unique_ptr<TOptionForm> form;
  std::vector<std::string> launched;
};

TEST_F(OptionFormTest, ShowsThePackagesTextsBannerAndReadmeAndTheValidSettings) {
  // The readme has CRLF lines, and the 415 by 63 banner is filled with red 200, green 10, blue 30.
  CustomizeFiles files{"Line one\r\nLine two\r\n", SolidBmp(415, 63, 200, 10, 30), ""};
  MakeScreensaver(kDefaultsManifest + SizeKeys(files), files);
  WriteSettingsFile(
      "[Identify]\nId=build-2\n[UserSetting]\nUserShowCaption=0\nUserShowBackground=1\n"
      "UserPlayMusic=0\nUserShowTransition=1\nTransitionStep=9\n"
      "[ExitOption]\nExitOnMouseMove=1\nExitOnMouseClick=0\nExitOnKeyPress=1\n");
  Open();

  EXPECT_TRUE(dialog->errors.empty());
  EXPECT_TRUE(dialog->firstTabSelected);
  EXPECT_EQ(dialog->name, "Harbour Lights");
  EXPECT_EQ(dialog->author, "Ana Sousa");
  EXPECT_EQ(dialog->company, "Sousa Pictures");
  EXPECT_EQ(dialog->readme, (std::vector<std::string>{"Line one", "Line two"}));
  ASSERT_EQ(dialog->banner.Width(), 415);
  ASSERT_EQ(dialog->banner.Height(), 63);
  const std::uint8_t* px = dialog->banner.Row(30) + 3 * 200;
  EXPECT_EQ((std::vector<int>{px[0], px[1], px[2]}), (std::vector<int>{30, 10, 200}));  // blue, green, red
  EXPECT_TRUE(dialog->bannerIsLink);
  EXPECT_EQ(form->WebsiteAddress(), "https://sousa.example/");
  EXPECT_EQ(form->BannerLinkAddress(), "https://sousa.example/banner");
  // In kAllBoxes order: caption 0, background 1, music 0 and transition 1 come from UserSetting,
  // then mouse move 1, key press 1 and mouse click 0 from ExitOption.
  EXPECT_EQ(Checks(), (std::vector<bool>{false, true, false, true, true, true, false}));
  EXPECT_EQ(dialog->position, 9);
  EXPECT_EQ(dialog->errorMessage, "");
  EXPECT_TRUE(dialog->settingsEnabled);
}

TEST_F(OptionFormTest, AFileOfAnotherBuildShowsThePackageDefaultsAndOnlyOkReplacesIt) {
  MakeScreensaver(kDefaultsManifest);
  const std::string foreign = "[Identify]\nId=build-1\n[UserSetting]\nUserShowCaption=0\nTransitionStep=1\n";
  WriteSettingsFile(foreign);
  Open();
  // A file with Id build-1 is ignored whole. The user boxes fall back to checked, while the exit
  // boxes and step 7 come from the manifest. The file keeps its bytes until OK.
  EXPECT_EQ(Checks(), (std::vector<bool>{true, true, true, true, false, false, true}));
  EXPECT_EQ(dialog->position, 7);
  EXPECT_EQ(ReadFileText(settingsFile), foreign);

  Close(DialogResult::OK);
  EXPECT_EQ(Setting("Identify", "Id"), "build-2");
  // OK rewrites the file with this build's Id and the shown defaults, so the foreign
  // UserShowCaption=0 and TransitionStep=1 are gone.
  EXPECT_EQ(Setting("UserSetting", "UserShowCaption"), "1");
  EXPECT_EQ(Setting("UserSetting", "TransitionStep"), "7");
}

TEST_F(OptionFormTest, WithoutAFileThePackageDefaultsShowAndOkStartsOneInAMissingDirectory) {
  MakeScreensaver(kDefaultsManifest);
  Open();
  EXPECT_TRUE(dialog->errors.empty());
  EXPECT_EQ(Checks(), (std::vector<bool>{true, true, true, true, false, false, true}));
  EXPECT_EQ(dialog->position, 7);
  // Opening creates nothing; the config directory appears only when OK writes.
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(settingsFile).parent_path()));
  Close(DialogResult::OK);
  EXPECT_EQ(Setting("Identify", "Id"), "build-2");
  EXPECT_EQ(Setting("UserSetting", "TransitionStep"), "7");
}

// Opening and cancelling leave every file as it was: a missing one stays missing, a valid or
// foreign one keeps every byte.
TEST_F(OptionFormTest, CancelEscAndCloseWriteNothingAfterEveryControlChanged) {
  MakeScreensaver(kDefaultsManifest);
  // The cast lets the braced list deduce const char*; nullptr means the round has no settings file
  // at all.
  for (const char* before : {static_cast<const char*>(nullptr), "[Identify]\nId=build-2\n[Other]\nKey=1\n",
                             "[Identify]\nId=build-1\n[UserSetting]\nUserPlayMusic=0\n"}) {
    // Each round starts with the directory removed, so a file left by the previous round cannot
    // hide a write.
    std::filesystem::remove_all(std::filesystem::path(settingsFile).parent_path());
    if (before) WriteSettingsFile(before);
    Open();
    // Every box is flipped and the step moved, so any write would differ from the starting file.
    for (Box b : kAllBoxes) dialog->SetChecked(b, !dialog->Checked(b));
    dialog->SetTransitionStepPosition(1);
    Close(DialogResult::Cancel);  // the close button and Esc end the dialog with Cancel too
    if (before)
      EXPECT_EQ(ReadFileText(settingsFile), before);
    else
      EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(settingsFile).parent_path()));
  }
}

TEST_F(OptionFormTest, OkWithOnlyKeyPressClearedStoresItAndTheNextOpeningShowsIt) {
  // With a manifest holding only an Id, every box defaults to checked and the step to 2.
  MakeScreensaver("[Identify]\nId=build-2\n");
  Open();
  dialog->SetChecked(Box::KeyPress, false);
  Close(DialogResult::OK);

  EXPECT_EQ(Setting("ExitOption", "ExitOnKeyPress"), "0");
  EXPECT_EQ(Setting("ExitOption", "ExitOnMouseClick"), "1");
  EXPECT_EQ(Setting("ExitOption", "ExitOnMouseMove"), "1");
  EXPECT_EQ(Setting("UserSetting", "TransitionStep"), "2");
  // the keys in the order the dialog writes them
  const std::string text = ReadFileText(settingsFile);
  std::size_t last = 0;
  for (const char* key : {"UserShowCaption", "UserShowBackground", "UserPlayMusic", "UserShowTransition",
                          "TransitionStep", "ExitOnMouseMove", "ExitOnMouseClick", "ExitOnKeyPress"}) {
    // find returns the first occurrence, so each key must be found later than the one before it;
    // the first must lie past position 0.
    std::size_t at = text.find(key);
    ASSERT_NE(at, std::string::npos) << key;
    EXPECT_GT(at, last) << key;
    last = at;
  }

  Open();
  // Index 5 is KeyPress in kAllBoxes order, the only box left unchecked.
  EXPECT_EQ(Checks(), (std::vector<bool>{true, true, true, true, true, false, true}));
}

TEST_F(OptionFormTest, AStoredStepOutsideTheTrackBarIsShownAtTheNearestEndAndStoredSo) {
  struct Case {
    const char* stored;
    int shown;
  };
  // The track bar runs from 1 to 10: 25 becomes 10, 0 and -4 become 1, and text that is no number
  // falls back to 2. OK then stores the shown value, not the original text.
  for (Case c : {Case{"25", 10}, Case{"0", 1}, Case{"-4", 1}, Case{"10", 10}, Case{"abc", 2}}) {
    MakeScreensaver("[Identify]\nId=x\n");
    WriteSettingsFile(std::string("[Identify]\nId=x\n[UserSetting]\nTransitionStep=") + c.stored + "\n");
    Open();
    EXPECT_EQ(dialog->position, c.shown) << c.stored;
    Close(DialogResult::OK);
    EXPECT_EQ(Setting("UserSetting", "TransitionStep"), std::to_string(c.shown)) << c.stored;
  }
}

TEST_F(OptionFormTest, BannerLinkSwitchedOffLeavesAPlainBannerButTheWebSiteButtonWorks) {
  MakeScreensaver(std::string(kDefaultsManifest) + "UsingBannerLink=0\n");
  Open();
  EXPECT_FALSE(dialog->bannerIsLink);
  EXPECT_EQ(form->BannerLinkAddress(), "");
  // The fake does not declare these click handlers, so they come from SettingsDialog; with the
  // link switched off, the banner click must launch nothing.
  dialog->OnBannerImageClick();
  EXPECT_TRUE(launched.empty());
  dialog->OnWebsiteButtonClick();
  EXPECT_EQ(launched, std::vector<std::string>{"https://sousa.example/"});
}

TEST_F(OptionFormTest, TheBannerOpensItsLinkAndAddressesOutsideTheRuleAreNotOpened) {
  MakeScreensaver(
      "[CustomizeSettingDlg]\nwebsite=file:///etc/passwd\nBannerLink=https://sousa.example/b\n");
  Open();
  EXPECT_TRUE(dialog->bannerIsLink);
  dialog->OnBannerImageClick();
  dialog->OnWebsiteButtonClick();
  EXPECT_EQ(launched, std::vector<std::string>{"https://sousa.example/b"});

  // a banner whose address will not be opened does not look like a link
  MakeScreensaver("[CustomizeSettingDlg]\nBannerLink=javascript:alert(1)\n");
  Open();
  EXPECT_FALSE(dialog->bannerIsLink);
}

TEST_F(OptionFormTest, APackageWithoutBannerOrReadmeAndTheBarePlayerKeepTheDefaults) {
  struct Case {
    const char* what;
    std::string package;
  };
  const Case cases[] = {
      {"no banner or readme", MakePackage("[Identify]\nId=7\n", {})},
      {"bare player", std::string("#!player stand-in\n") + std::string(8, '\0')},
  };
  for (const Case& c : cases) {
    WriteFileText(packageFile, c.package);
    std::filesystem::remove(settingsFile);
    Open();
    EXPECT_TRUE(dialog->errors.empty()) << c.what;
    // Expected here: the built-in banner, kDefaultReadme, three placeholder texts, MakerWebSite
    // for both addresses, every box checked and step 2.
    EXPECT_EQ(dialog->banner, MakeDefaultBanner()) << c.what;
    EXPECT_EQ(dialog->readme, kDefaultReadme) << c.what;
    EXPECT_EQ(dialog->name, "Untitled Screen Saver") << c.what;
    EXPECT_EQ(dialog->author, "NONAME USER") << c.what;
    EXPECT_EQ(dialog->company, "NONAME COMPANY") << c.what;
    EXPECT_EQ(form->WebsiteAddress(), MakerWebSite()) << c.what;
    EXPECT_EQ(form->BannerLinkAddress(), MakerWebSite()) << c.what;
    EXPECT_EQ(Checks(), std::vector<bool>(7, true)) << c.what;
    EXPECT_EQ(dialog->position, 2) << c.what;
  }
}

TEST_F(OptionFormTest, ABannerThatDoesNotDecodeLeavesTheDefaultAndTheRestIsFilled) {
  // The banner bytes are plain text under a .gif type. The failed decode raises no message window,
  // and the other controls are still filled.
  CustomizeFiles files{"", "this is no picture at all", ""};
  MakeScreensaver(kDefaultsManifest + SizeKeys(files, ".gif"), files);
  Open();
  EXPECT_TRUE(dialog->errors.empty());
  EXPECT_EQ(dialog->banner, MakeDefaultBanner());
  EXPECT_EQ(dialog->name, "Harbour Lights");
  EXPECT_TRUE(form->ControlsFilled());
}

// The dialog of a screen saver with the most pictures a package holds: their keys are in the
// manifest, and banner and readme are still found right before it.
TEST_F(OptionFormTest, APackageOfTenThousandPicturesOpensLikeAnyOther) {
  CustomizeFiles files{"Ten thousand\r\n", SolidBmp(40, 10, 1, 2, 3), ""};
  // Ten thousand File keys claim 1000 bytes each, far more than the file holds. The dialog must
  // still find banner and readme right before the manifest and leave the message area empty.
  std::string pictures = "[Picture]\nImageCount=10000\n[Pictures]\n";
  for (int i = 0; i < 10000; ++i)
    pictures += "File" + std::to_string(i) + "DiskSize=1000\nFile" + std::to_string(i) + "Type=.jpg\n";
  MakeScreensaver(kDefaultsManifest + SizeKeys(files) + pictures, files);
  Open();
  EXPECT_TRUE(dialog->errors.empty());
  EXPECT_EQ(dialog->errorMessage, "");
  EXPECT_EQ(dialog->name, "Harbour Lights");
  EXPECT_EQ(dialog->readme, std::vector<std::string>{"Ten thousand"});
  EXPECT_EQ(dialog->banner.Width(), 40);
}

TEST_F(OptionFormTest, ADamagedPackagePartIsShownInTheDialogAndTheSettingsStillWork) {
  // the banner's size reaches before the start of the file
  MakeScreensaver("[Identify]\nId=x\n[CustomizeSettingDlg]\nBannerFileDiskSize=99999\nScreensaverName=N\n");
  WriteSettingsFile("[Identify]\nId=x\n[UserSetting]\nUserPlayMusic=0\n");
  Open();

  EXPECT_TRUE(dialog->errors.empty()) << "no message window over the dialog";
  // The damage goes to the message area and names the offending key; no message window appears,
  // and the settings controls stay enabled.
  EXPECT_NE(dialog->errorMessage.find("BannerFileDiskSize"), std::string::npos) << dialog->errorMessage;
  EXPECT_EQ(dialog->name, "N");
  EXPECT_EQ(Checks(), (std::vector<bool>{true, true, false, true, true, true, true}));
  EXPECT_TRUE(dialog->settingsEnabled);
  // OnOkButtonClick returns true, and UserPlayMusic=0 read from the file is saved together with
  // the defaults.
  EXPECT_TRUE(dialog->OnOkButtonClick());
  EXPECT_EQ(Setting("UserSetting", "UserPlayMusic"), "0");
  EXPECT_EQ(Setting("UserSetting", "UserShowCaption"), "1");
}

TEST_F(OptionFormTest, SettingsThatCannotBeReadLeaveTheControlsAndOkDisabledAndSaveNothing) {
  struct Case {
    const char* what;
    std::function<void()> arrange;
    const char* named;  // in the message
  };
  const Case cases[] = {
      {"package file missing", [this] { packageFile = dir / "missing.scr"; }, "missing.scr"},
      // the trailer cut off: the show's words, not the garbage length found there
      {"package cut short",
       [this] {
         packageFile = dir / "Harbour.scr";
         MakeScreensaver(kDefaultsManifest);
         std::filesystem::resize_file(packageFile, std::filesystem::file_size(packageFile) - 3);
       },
       "Harbour.scr holds no screen saver package."},
      {"manifest length lying",
       [this] {
         std::string bytes = MakePackage(kDefaultsManifest, {});
         bytes[bytes.size() - 5] = 0x0D;  // the length's high byte: reaches before the start
         WriteFileText(packageFile, bytes);
       },
       "reaches before the start of the file"},
  };
  for (const Case& c : cases) {
    c.arrange();
    Open();
    EXPECT_TRUE(dialog->errors.empty()) << c.what;
    EXPECT_NE(dialog->errorMessage.find(c.named), std::string::npos) << c.what << ": " << dialog->errorMessage;
    // A single line proves the message was neither added twice nor joined with another.
    EXPECT_EQ(dialog->errorMessage.find('\n'), std::string::npos) << c.what << ": one message, once: "
                                                                  << dialog->errorMessage;
    // When the package cannot be read, every box shows unchecked and the step 3. The OK button is
    // refused, and even FormClose with OK creates no settings file.
    EXPECT_FALSE(dialog->settingsEnabled) << c.what;
    EXPECT_EQ(Checks(), std::vector<bool>(7, false)) << c.what;
    EXPECT_EQ(dialog->position, 3) << c.what;
    EXPECT_FALSE(dialog->OnOkButtonClick()) << c.what;
    Close(DialogResult::OK);
    EXPECT_FALSE(std::filesystem::is_regular_file(settingsFile)) << c.what;
  }
}

TEST_F(OptionFormTest, APrivateDirectoryThatCannotBeUsedChangesNothing) {
  // as after su, which keeps the other user's runtime directory: here a plain file
  const std::string notADirectory = dir / "runtime";
  // XDG_RUNTIME_DIR names a plain file, so no private directory can be used. The banner and readme
  // must still be shown, and the settings still saved.
  WriteFileText(notADirectory, "");
  CustomizeFiles files{"Read me\r\n", SolidBmp(415, 63, 200, 10, 30), ""};
  MakeScreensaver(kDefaultsManifest + SizeKeys(files), files);
  test::ScopedEnv runtime("XDG_RUNTIME_DIR", notADirectory.c_str());
  Open();

  EXPECT_TRUE(dialog->errors.empty());
  EXPECT_EQ(dialog->errorMessage, "");
  EXPECT_NE(dialog->banner, MakeDefaultBanner());
  EXPECT_EQ(dialog->readme, std::vector<std::string>{"Read me"});
  EXPECT_EQ(dialog->name, "Harbour Lights");
  EXPECT_EQ(Checks(), (std::vector<bool>{true, true, true, true, false, false, true}));
  dialog->SetChecked(Box::PlayMusic, false);
  EXPECT_TRUE(dialog->OnOkButtonClick());
  EXPECT_EQ(Setting("UserSetting", "UserPlayMusic"), "0");
}

TEST_F(OptionFormTest, ARefusedSaveKeepsTheDialogOpenWithTheReasonAndOkTriesAgain) {
  MakeScreensaver("[Identify]\nId=x\n");
  Open();
  dialog->SetChecked(Box::MouseMove, false);
  std::filesystem::remove(settingsFile);
  // A directory where the file should be makes the write fail; the reading at open time is already
  // done.
  std::filesystem::create_directories(settingsFile);  // a directory where the file should be

  EXPECT_FALSE(dialog->OnOkButtonClick());
  // The refusal appears in the message area with this exact text, and the click returns false so
  // the dialog stays open.
  EXPECT_EQ(dialog->errorMessage, "Unable to write to " + settingsFile);
  EXPECT_TRUE(dialog->errors.empty());

  std::filesystem::remove(settingsFile);
  EXPECT_TRUE(dialog->OnOkButtonClick());
  EXPECT_EQ(Setting("ExitOption", "ExitOnMouseMove"), "0");
  // closing with OK after the click does not write again
  std::filesystem::remove(settingsFile);
  Close(DialogResult::OK);
  EXPECT_FALSE(std::filesystem::exists(settingsFile));
}

TEST_F(OptionFormTest, OkAfterTheFileWasDeletedWritesTheIdentityWithTheSettings) {
  struct Case {
    const char* what;
    const char* replacement;  // nullptr: the file is deleted
  };
  for (Case c : {Case{"deleted", nullptr}, Case{"another build's", "[Identify]\nId=build-9\n"}}) {
    MakeScreensaver(kDefaultsManifest);
    std::filesystem::remove(settingsFile);
    Open();
    // The file is removed after Open has read it, so OK must write the Identify section anew
    // instead of counting on what it found at open time.
    std::filesystem::remove(settingsFile);
    if (c.replacement) WriteSettingsFile(c.replacement);
    dialog->SetChecked(Box::ShowCaption, false);
    ASSERT_TRUE(dialog->OnOkButtonClick()) << c.what;

    // rfind from position 0 matches only at the start, so the file must begin with this build's
    // Identify section in the platform's line ends.
    EXPECT_EQ(ReadFileText(settingsFile).rfind(WithSystemLineEnds("[Identify]\nId=build-2\n"), 0), 0u) << c.what;
    Manifest manifest = ReadManifest(ProfileText(kDefaultsManifest), ManifestKind::Package);
    // Reading the file for the show with this package's manifest must give the saved unchecked
    // caption, which requires the written Id to match.
    EXPECT_FALSE(ReadUserSettingsForShow(settingsFile, manifest).UserShowCaption) << c.what;
  }
}

TEST_F(OptionFormTest, AReadOnlySettingsFileIsShownButNotReplaced) {
  MakeScreensaver("[Identify]\nId=x\n");
  const std::string settings = "[Identify]\nId=x\n[UserSetting]\nUserPlayMusic=0\n";
  WriteSettingsFile(settings);
  // The file stays readable, so its settings are shown and the controls enabled; only the save is
  // expected to be refused, leaving the bytes unchanged.
  std::filesystem::permissions(settingsFile, std::filesystem::perms::owner_read | std::filesystem::perms::group_read);
  Open();
  EXPECT_FALSE(dialog->Checked(Box::PlayMusic));
  EXPECT_TRUE(dialog->settingsEnabled);

  EXPECT_FALSE(dialog->OnOkButtonClick());
  EXPECT_EQ(dialog->errorMessage, "Unable to write to " + settingsFile);
  EXPECT_EQ(ReadFileText(settingsFile), settings);
}

#ifndef _WIN32  // symbolic links as POSIX has them
TEST_F(OptionFormTest, ASettingsFileThatIsALinkStaysALinkToTheSettings) {
  MakeScreensaver("[Identify]\nId=build-2\n");
  // another build's settings, kept in the viewer's own folder of dotfiles
  const std::string kept = dir / "dotfiles/harbour.ini";
  std::filesystem::create_directories(dir / "dotfiles");
  WriteFileText(kept, "[Identify]\nId=build-1\n[UserSetting]\nUserPlayMusic=0\n");
  std::filesystem::create_directories(std::filesystem::path(settingsFile).parent_path());
  // settingsFile becomes a symbolic link to another build's file in a separate folder.
  std::filesystem::create_symlink(kept, settingsFile);
  Open();
  Close(DialogResult::Cancel);  // cancelling leaves the link's target as it was
  EXPECT_EQ(ReadFileText(kept), "[Identify]\nId=build-1\n[UserSetting]\nUserPlayMusic=0\n");
  Open();
  dialog->SetChecked(Box::ShowCaption, false);
  ASSERT_TRUE(dialog->OnOkButtonClick()) << dialog->errorMessage;

  // The save writes through the link into its target; it does not replace the link with a plain
  // file.
  EXPECT_TRUE(std::filesystem::is_symlink(settingsFile));
  EXPECT_EQ(IniFile(kept).ReadString("Identify", "Id", ""), "build-2");
  EXPECT_EQ(IniFile(kept).ReadString("UserSetting", "UserShowCaption", ""), "0");
  EXPECT_EQ(IniFile(kept).ReadString("UserSetting", "UserPlayMusic", ""), "1");  // the new build's defaults
}
#endif

TEST_F(OptionFormTest, ARefusedSettingsWriteOnOkIsReportedNamingTheFile) {
  MakeScreensaver("[Identify]\nId=x\n");
  Open();
  std::filesystem::remove(settingsFile);
  std::filesystem::create_directories(settingsFile);  // a directory where the file should be
  // FormClose cannot return a refusal, so the failed write surfaces as a std::runtime_error naming
  // the file, whereas OnOkButtonClick returns false.
  try {
    Close(DialogResult::OK);
    FAIL() << "no error";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("Unable to write to " + settingsFile), std::string::npos) << e.what();
  }
}

}  // namespace
}  // namespace morvale
