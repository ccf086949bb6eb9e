/*
 * Checks how a screensaver's user settings file is named, read and written. The file lives in the
 * settings directory under a name built from the program's base name. The show applies the file
 * only when its Identify Id equals the manifest's Id exactly, case included; otherwise the
 * manifest's own values stand. Opening the dialog only reads, while OK writes a whole new file
 * holding just the identity and the eight settings. Each test starts in a fresh scratch directory
 * that the fixture's environment variable makes the configuration home.
 */
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "package/UserSettings.h"
#include "platform/FileSystem.h"
#include "platform/IniFile.h"
#include "support/ScratchDirectory.h"

namespace morvale {
namespace {

namespace fs = std::filesystem;
using test::ReadFileText;
using test::WithSystemLineEnds;
using test::ScratchDirectory;

// Parses INI text as a package manifest; an empty text gives a manifest without an Id.
Manifest ManifestWith(const std::string& text) {
  return ReadManifest(ProfileText(text), ManifestKind::Package);
}

// A manifest whose own settings all differ from the user settings file's defaults.
const Manifest kManifest = ManifestWith(
    "[Identify]\nId=Sunset-2\n[Transition]\nTransitionStep=7\n"
    "[ExitOption]\nExitOnMouseMove=0\nExitOnMouseClick=0\nExitOnKeyPress=0\n");

// What the show should get when no file applies: the struct defaults with kManifest's step 7 and
// its three exit options off.
UserSettings ManifestDefaults() {
  UserSettings s;
  s.TransitionStep = 7;
  s.ExitOnMouseMove = s.ExitOnMouseClick = s.ExitOnKeyPress = false;
  return s;
}

// Members initialise in declaration order. So dir exists before the environment variable points at
// it, and settingsDir and path are computed only after that. Moving path above config would aim it
// at the real configuration home.
class UserSettingsTest : public ::testing::Test {
 protected:
  ScratchDirectory dir;
#ifdef _WIN32
  test::ScopedEnv config{"APPDATA", dir.Path().c_str()};
  const std::string settingsDir = dir.Path() + "\\MorvaleSaver";
#else
  test::ScopedEnv config{"XDG_CONFIG_HOME", dir.Path().c_str()};
  const std::string settingsDir = dir.Path() + "/morvalesaver";
#endif
  // The base name is Sunset, so the file is settingsDir + /screensaverusersettingSunset.ini.
  std::string path = UserSettingsPath("/opt/savers/Sunset.scr");
};

TEST_F(UserSettingsTest, ThePathIsTheSettingsDirectoryAndTheBaseName) {
  EXPECT_EQ(path, settingsDir + "/screensaverusersettingSunset.ini");
  // Only the last extension goes, so my.show.scr gives my.show; a name without an extension is
  // kept whole.
  EXPECT_EQ(UserSettingsPath("/x/my.show.scr"), settingsDir + "/screensaverusersettingmy.show.ini");
  EXPECT_EQ(UserSettingsPath("/usr/bin/morvalesaver"), settingsDir + "/screensaverusersettingmorvalesaver.ini");
  EXPECT_NE(UserSettingsPath("/x/Dawn.scr"), path);
}

TEST_F(UserSettingsTest, TheShowWithoutAFileTakesThePackageDefaultsAndWritesNothing) {
  EXPECT_EQ(ReadUserSettingsForShow(path, kManifest), ManifestDefaults());
  // Reading must not even create the settings folder.
  EXPECT_FALSE(fs::exists(dir / "morvalesaver"));
}

TEST_F(UserSettingsTest, TheShowReadsAValidFileAndIgnoresAForeignOne) {
  UserSettings chosen;
  chosen.UserShowCaption = false;
  chosen.UserPlayMusic = false;
  chosen.TransitionStep = 10;
  chosen.ExitOnMouseMove = false;
  // Follows the dialog's order, reading first and writing on OK; the result of the read is not
  // needed here.
  OpenUserSettingsForDialog(path, kManifest);
  WriteUserSettings(path, kManifest.Identify.Id, chosen);
  EXPECT_EQ(ReadUserSettingsForShow(path, kManifest), chosen);

  // A new build with another identity: the old file no longer applies.
  EXPECT_EQ(ReadUserSettingsForShow(path, ManifestWith("[Identify]\nId=Sunset-3\n")), UserSettings());
  // Case matters.
  EXPECT_FALSE(UserSettingsApply(path, ManifestWith("[Identify]\nId=sunset-2\n")));
}

// Opening the dialog only reads: a missing file stays missing (its folder too), a foreign one
// and a link's target keep every byte until OK.
TEST_F(UserSettingsTest, OpeningTheDialogChangesNoFile) {
  EXPECT_EQ(OpenUserSettingsForDialog(path, kManifest), ManifestDefaults());
  EXPECT_FALSE(fs::exists(settingsDir));

  // Id Sunset-1 is not kManifest's Sunset-2, so these values must not reach the dialog.
  const std::string foreign = "[Identify]\nId=Sunset-1\n[UserSetting]\nUserShowCaption=0\nTransitionStep=1\n";
  fs::create_directories(settingsDir);
  test::WriteFileText(path, foreign);
  EXPECT_EQ(OpenUserSettingsForDialog(path, kManifest), ManifestDefaults());
  EXPECT_EQ(ReadFileText(path), foreign);
#ifndef _WIN32
  // The file becomes a link to a file outside the settings folder; the read must leave both the
  // link and its target as they were.
  const std::string target = dir / "kept.ini";
  fs::rename(path, target);
  fs::create_symlink(target, path);
  EXPECT_EQ(OpenUserSettingsForDialog(path, kManifest), ManifestDefaults());
  EXPECT_TRUE(fs::is_symlink(path));
  EXPECT_EQ(ReadFileText(target), foreign);
#endif
}

TEST_F(UserSettingsTest, OkReplacesAForeignFileLeavingNoneOfItsKeys) {
  fs::create_directories(settingsDir);
  test::WriteFileText(path, "[Identify]\nId=Sunset-1\n[Other]\nKey=1\n[UserSetting]\nUserShowCaption=0\n");
  WriteUserSettings(path, kManifest.Identify.Id, UserSettings());
  const std::string text = ReadFileText(path);
  // rfind at position 0 tests that the text starts with the identity followed directly by the
  // settings, so the foreign [Other] section is gone.
  EXPECT_EQ(text.rfind(WithSystemLineEnds("[Identify]\nId=Sunset-2\n[UserSetting]\nUserShowCaption=1\n"), 0), 0u)
      << text;
  EXPECT_EQ(text.find("Other"), std::string::npos) << text;
  // The written defaults now apply, so the show gets plain UserSettings() rather than
  // ManifestDefaults(): a matching file overrides the manifest.
  EXPECT_EQ(ReadUserSettingsForShow(path, kManifest), UserSettings());
}

TEST_F(UserSettingsTest, AManifestWithoutIdMatchesAFileWithoutOne) {
  const Manifest noId = ManifestWith("");
  // Without a file nothing applies, Id or not.
  EXPECT_FALSE(UserSettingsApply(path, noId));  // no file yet
  fs::create_directories(dir / "morvalesaver");
  // A file with no Identify section matches a manifest with no Id.
  test::WriteFileText(path, "[UserSetting]\nUserShowTransition=0\n");
  EXPECT_TRUE(UserSettingsApply(path, noId));
  EXPECT_FALSE(ReadUserSettingsForShow(path, noId).UserShowTransition);
}

TEST_F(UserSettingsTest, OkWritesAllEightSettings) {
  UserSettings s;
  s.UserShowCaption = false;
  s.UserShowBackground = false;
  s.UserPlayMusic = true;
  s.UserShowTransition = false;
  s.TransitionStep = 9;
  s.ExitOnMouseMove = false;
  s.ExitOnMouseClick = true;
  s.ExitOnKeyPress = false;
  OpenUserSettingsForDialog(path, kManifest);
  WriteUserSettings(path, kManifest.Identify.Id, s);
  // Sections and keys come in a fixed order, booleans as 0 and 1, with the platform's line ends.
  EXPECT_EQ(ReadFileText(path),
            WithSystemLineEnds("[Identify]\nId=Sunset-2\n"
                               "[UserSetting]\nUserShowCaption=0\nUserShowBackground=0\nUserPlayMusic=1\n"
                               "UserShowTransition=0\nTransitionStep=9\n"
                               "[ExitOption]\nExitOnMouseMove=0\nExitOnMouseClick=1\nExitOnKeyPress=0\n"));
}

TEST_F(UserSettingsTest, AnIdentityWithOuterBlanksStillMatchesAfterTheRoundTrip) {
  // The quotes keep the outer blanks in the Id; writing it and reading it back must still give an
  // Id equal to the manifest's.
  const Manifest spaced = ManifestWith("[Identify]\nId=\"  spaced id \"\n");
  WriteUserSettings(path, spaced.Identify.Id, UserSettings());
  EXPECT_TRUE(UserSettingsApply(path, spaced));
}

TEST_F(UserSettingsTest, ARefusedWriteNamesTheFile) {
  // A file where the settings folder belongs makes the write fail, and the error names the
  // settings file.
  test::WriteFileText(dir / "morvalesaver", "a file where the folder should be");
  try {
    WriteUserSettings(path, kManifest.Identify.Id, UserSettings());
    FAIL() << "no error";
  } catch (const std::runtime_error& e) {
    EXPECT_EQ(std::string(e.what()), "Unable to write to " + path);
  }
}

}  // namespace
}  // namespace morvale
