#include "package/UserSettings.h"

#include <stdexcept>

#include "package/PackageReader.h"
#include "platform/FileSystem.h"
#include "platform/IniFile.h"

namespace morvale {
namespace {

constexpr std::string_view kSettingSection = "UserSetting";
constexpr std::string_view kExitSection = "ExitOption";

// The settings directory is made when first needed, by the first write.
void EnsureParentDirectory(const std::string& path) {
  const std::size_t cut = path.find_last_of(kPathSeparators);
  if (cut == std::string::npos || cut == 0) return;
  try {
    MakeDirectories(path.substr(0, cut));
  } catch (const std::runtime_error&) {
    throw std::runtime_error("Unable to write to " + path);
  }
}

UserSettings ReadFromFile(const IniFile& file) {
  UserSettings s;
  s.UserShowCaption = file.ReadBool(kSettingSection, "UserShowCaption", true);
  s.UserShowBackground = file.ReadBool(kSettingSection, "UserShowBackground", true);
  s.UserPlayMusic = file.ReadBool(kSettingSection, "UserPlayMusic", true);
  s.UserShowTransition = file.ReadBool(kSettingSection, "UserShowTransition", true);
  s.TransitionStep = file.ReadInteger(kSettingSection, "TransitionStep", 2);
  s.ExitOnMouseMove = file.ReadBool(kExitSection, "ExitOnMouseMove", true);
  s.ExitOnMouseClick = file.ReadBool(kExitSection, "ExitOnMouseClick", true);
  s.ExitOnKeyPress = file.ReadBool(kExitSection, "ExitOnKeyPress", true);
  return s;
}

}  // namespace

std::string UserSettingsPath(const std::string& packageFile) {
  return SettingsDirectory() + "/screensaverusersetting" + BaseName(packageFile) + ".ini";
}

UserSettings PackageDefaults(const Manifest& manifest) {
  UserSettings s;
  s.TransitionStep = manifest.Transition.TransitionStep;
  s.ExitOnMouseMove = manifest.ExitOption.ExitOnMouseMove;
  s.ExitOnMouseClick = manifest.ExitOption.ExitOnMouseClick;
  s.ExitOnKeyPress = manifest.ExitOption.ExitOnKeyPress;
  return s;
}

bool UserSettingsApply(const std::string& settingsPath, const Manifest& manifest) {
  // A missing file would read its Id as "" and so match a manifest without one: test existence.
  if (!FileExists(settingsPath)) return false;
  return IniFile(settingsPath).ReadString("Identify", "Id", "") == manifest.Identify.Id;
}

UserSettings ReadUserSettingsForShow(const std::string& settingsPath, const Manifest& manifest) {
  if (!UserSettingsApply(settingsPath, manifest)) return PackageDefaults(manifest);
  return ReadFromFile(IniFile(settingsPath));
}

UserSettings OpenUserSettingsForDialog(const std::string& settingsPath, const Manifest& manifest) {
  // Opening only reads: the file changes when the viewer presses OK, never before.
  if (UserSettingsApply(settingsPath, manifest)) return ReadFromFile(IniFile(settingsPath));
  return PackageDefaults(manifest);
}

void WriteUserSettings(const std::string& settingsPath, const std::string& identity, const UserSettings& s) {
  EnsureParentDirectory(settingsPath);
  // Another build's file goes, its keys with it; a link to it stays, leading to the new
  // settings. A file marked read-only is kept, and the refusal named.
  if (FileExists(settingsPath) && IniFile(settingsPath).ReadString("Identify", "Id", "") != identity) {
    const std::string target = WriteTargetOf(settingsPath);
    if (IsReadOnlyFile(target) || !RemoveFile(target)) throw std::runtime_error("Unable to write to " + settingsPath);
  }
  IniFile file(settingsPath);
  if (!FileExists(settingsPath) || file.ReadString("Identify", "Id", "") != identity)
    file.WriteString("Identify", "Id", identity);
  file.WriteBool(kSettingSection, "UserShowCaption", s.UserShowCaption);
  file.WriteBool(kSettingSection, "UserShowBackground", s.UserShowBackground);
  file.WriteBool(kSettingSection, "UserPlayMusic", s.UserPlayMusic);
  file.WriteBool(kSettingSection, "UserShowTransition", s.UserShowTransition);
  file.WriteInteger(kSettingSection, "TransitionStep", s.TransitionStep);
  file.WriteBool(kExitSection, "ExitOnMouseMove", s.ExitOnMouseMove);
  file.WriteBool(kExitSection, "ExitOnMouseClick", s.ExitOnMouseClick);
  file.WriteBool(kExitSection, "ExitOnKeyPress", s.ExitOnKeyPress);
}

}  // namespace morvale
