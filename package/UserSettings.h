#pragma once
// The viewer's own settings, kept apart from the package in one profile file a screen saver:
// SettingsDirectory() + "/screensaverusersetting" + base name of the package file + ".ini".
// The file applies only while its Identify/Id equals the manifest's (exact, case-sensitive).
#include <string>

#include "package/Manifest.h"

namespace morvale {

struct UserSettings {
  bool UserShowCaption = true;     // UserSetting
  bool UserShowBackground = true;  // UserSetting
  bool UserPlayMusic = true;       // UserSetting
  bool UserShowTransition = true;  // UserSetting
  int TransitionStep = 2;          // UserSetting: 1 (slowest) to 10 (fastest)
  bool ExitOnMouseMove = true;     // ExitOption
  bool ExitOnMouseClick = true;    // ExitOption
  bool ExitOnKeyPress = true;      // ExitOption

  bool operator==(const UserSettings&) const = default;
};

// The file's path for the screen saver held in packageFile (see PackageFilePath).
std::string UserSettingsPath(const std::string& packageFile);

// The package defaults: the four switches on, step and exit options from the manifest. Also
// what the show uses in a test run, where the file is not looked at.
UserSettings PackageDefaults(const Manifest& manifest);

// True when the file exists and its identity equals the manifest's.
bool UserSettingsApply(const std::string& settingsPath, const Manifest& manifest);

// The show: the file's settings when it applies (missing keys give the table's defaults),
// otherwise the package defaults. Reads only; never creates the file.
UserSettings ReadUserSettingsForShow(const std::string& settingsPath, const Manifest& manifest);

// The settings dialog opening: a file that applies is read; for a missing or foreign one the
// package defaults are given. Reads only: opening and cancelling leave every file as it was.
UserSettings OpenUserSettingsForDialog(const std::string& settingsPath, const Manifest& manifest);

// The settings dialog closed with OK: writes all eight settings, after the package's identity
// when the file does not carry it (missing, or deleted while the dialog was open), since the
// show ignores settings without it. Another build's file is deleted first (through a link, its
// target), so none of its keys stay; a read-only one is refused. Creates the settings
// directory when needed. A refused write throws "Unable to write to PATH".
void WriteUserSettings(const std::string& settingsPath, const std::string& identity,
                       const UserSettings& settings);

}  // namespace morvale
