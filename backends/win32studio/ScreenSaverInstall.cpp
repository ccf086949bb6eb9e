/*
 * Installs a built screen saver for the current user. The file is copied into a per-user program
 * folder, its short path and the active flag are stored under HKEY_CURRENT_USER\Control
 * Panel\Desktop, and the change is broadcast. A failed folder lookup, copy or registry write
 * throws with the Windows error code. Opening the settings reports failure as false instead.
 */
#include "backends/win32studio/ScreenSaverInstall.h"

#include "backends/win32/Win32.h"

#include <shellapi.h>
#include <shlobj.h>

#include <filesystem>
#include <stdexcept>

#include "platform/FileSystem.h"
#include "backends/win32/WideText.h"

namespace morvale {
namespace {

std::wstring KnownFolder(const KNOWNFOLDERID& id) {
  PWSTR folder = nullptr;
  std::wstring path;
  // KF_FLAG_CREATE makes the folder when it is missing. CoTaskMemFree runs even on failure, and an
  // empty result means the folder was not found.
  if (SUCCEEDED(SHGetKnownFolderPath(id, KF_FLAG_CREATE, nullptr, &folder)) && folder) path = folder;
  CoTaskMemFree(folder);
  return path;
}

void SetDesktopValue(const wchar_t* name, const std::wstring& value) {
  const LSTATUS status = RegSetKeyValueW(HKEY_CURRENT_USER, L"Control Panel\\Desktop", name, REG_SZ, value.c_str(),
                                         DWORD((value.size() + 1) * sizeof(wchar_t)));
  if (status != ERROR_SUCCESS)
    throw std::runtime_error("cannot write HKEY_CURRENT_USER\\Control Panel\\Desktop\\" + ToUtf8(name) +
                             " (Windows error " + std::to_string(status) + ")");
}

}  // namespace

std::string UserScreenSaverFolder() {
  std::wstring base = KnownFolder(FOLDERID_UserProgramFiles);
  // When the user program-files folder cannot be had, LocalAppData\Programs is used in its place.
  if (base.empty()) {
    base = KnownFolder(FOLDERID_LocalAppData);
    if (base.empty()) throw std::runtime_error("cannot find this user's program folder");
    base += L"\\Programs";
  }
  return ToUtf8(base + L"\\MorvaleSaver");
}

std::string InstallScreenSaver(const std::string& scr) {
  const std::string folder = UserScreenSaverFolder();
  MakeDirectories(folder);
  const std::wstring target = ToWide(folder) + L"\\" + std::filesystem::path(ToWide(scr)).filename().wstring();
  // FALSE means an existing file of the same name is overwritten.
  if (!CopyFileW(ToWide(scr).c_str(), target.c_str(), FALSE))
    throw std::runtime_error("cannot copy " + scr + " to " + folder + " (Windows error " +
                             std::to_string(GetLastError()) + ")");
  // The control panel keeps the short form of the path, which has no spaces to quote.
  std::wstring shortPath(MAX_PATH, L'\0');
  const DWORD n = GetShortPathNameW(target.c_str(), shortPath.data(), DWORD(shortPath.size()));
  // A result of 0 means the call failed, and n at least the buffer size means it needed more room.
  // In either case the long path is kept.
  shortPath = n > 0 && n < shortPath.size() ? shortPath.substr(0, n) : target;
  SetDesktopValue(L"SCRNSAVE.EXE", shortPath);
  SetDesktopValue(L"ScreenSaveActive", L"1");
  // Broadcasts the change so that running programs pick up the new setting.
  SystemParametersInfoW(SPI_SETSCREENSAVEACTIVE, TRUE, nullptr, SPIF_SENDCHANGE);
  return ToUtf8(target);
}

bool OpenScreenSaverSettings() {
  const auto result = reinterpret_cast<INT_PTR>(
      ShellExecuteW(nullptr, L"open", L"control.exe", L"desk.cpl,,@screensaver", nullptr, SW_SHOWNORMAL));
  // ShellExecuteW reports success with a value greater than 32.
  return result > 32;
}

}  // namespace morvale
