/*
 * Starts the player as a separate process in show mode, giving it a copy of this process's
 * environment in which TMP and TEMP both point at the given directory. The block is built as wide
 * text and passed with CREATE_UNICODE_ENVIRONMENT. Both handles of the new process are closed at
 * once, so the Studio neither waits for it nor tracks it.
 */
#include "backends/win32studio/PlayerLaunch.h"

#include <cwctype>
#include <string_view>

#include "backends/win32/WideText.h"
#include "backends/win32/Win32.h"

namespace morvale {
namespace {

// True when entry begins with name followed by '='. Only entry is upper-cased, so name must be
// given in upper case; then Tmp=, TEMP= and tmp= all match TMP.
bool IsNamed(std::wstring_view entry, std::wstring_view name) {
  if (entry.size() <= name.size() || entry[name.size()] != L'=') return false;
  for (std::size_t i = 0; i < name.size(); ++i)
    if (std::towupper(entry[i]) != name[i]) return false;
  return true;
}

// This process's environment with TMP and TEMP replaced: a block of "NAME=value" strings, each
// ended by a zero, and a zero after the last.
std::wstring EnvironmentWithTemp(const std::wstring& temp) {
  std::wstring block;
  if (wchar_t* own = GetEnvironmentStringsW()) {
    // Each entry ends with its own zero, and an empty string (the second zero in a row) ends the
    // block.
    for (const wchar_t* entry = own; *entry; entry += std::wstring_view(entry).size() + 1) {
      const std::wstring_view e(entry);
      if (IsNamed(e, L"TMP") || IsNamed(e, L"TEMP")) continue;
      block.append(e).push_back(L'\0');
    }
    FreeEnvironmentStringsW(own);
  }
  block.append(L"TMP=" + temp).push_back(L'\0');
  block.append(L"TEMP=" + temp).push_back(L'\0');
  block.push_back(L'\0');
  return block;
}

}  // namespace

bool StartPlayerWithTempDirectory(const std::string& player, const std::string& tempDirectory, std::string& why) {
  std::wstring temp = ToWide(tempDirectory);
  while (!temp.empty() && (temp.back() == L'\\' || temp.back() == L'/')) temp.pop_back();
  std::wstring environment = EnvironmentWithTemp(temp);
  const std::wstring program = ToWide(player);
  // The program path is quoted so that a path with spaces stays one argument. CreateProcessW may
  // write to the command line, so it is passed from a non-const string.
  std::wstring commandLine = L"\"" + program + L"\" /s";
  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, CREATE_UNICODE_ENVIRONMENT,
                      environment.data(), nullptr, &startup, &process)) {
    why = "Windows error " + std::to_string(GetLastError());
    return false;
  }
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return true;
}

}  // namespace morvale
