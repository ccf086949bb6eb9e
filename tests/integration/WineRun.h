#pragma once
// Running the x86-64 Windows build under wine64 in the tests, in the Wine prefix and with the
// build that ./run windows-test names (MORVALE_WIN64_DIR, WINEPREFIX); the Windows programs see
// the test's files through drive Z:.
#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace morvale::test {

struct WineRun {
  // Nothing when the test is not run by ./run windows-test; why tells what is missing.
  static std::optional<WineRun> FromEnvironment(std::string& why);

  std::string win64Dir;  // the x86-64 build: morvalesaver.scr, tests/morvale-test-host.exe
  std::string prefix;
  std::string userDir;  // drive_c/users/NAME: %TEMP% is its Temp, %APPDATA% its AppData/Roaming
  std::map<std::string, std::string> env;  // for a ChildProcess running wine64

  std::string SettingsDirectory() const { return userDir + "/AppData/Roaming/MorvaleSaver"; }
  std::string TempDirectory() const { return userDir + "/Temp"; }

  // Runs morvale-test-host with args until it ends (or timeout), and gives the lines of its
  // output that start with one of its own words; log keeps everything it printed.
  std::vector<std::string> Host(const std::vector<std::string>& args, const std::string& log,
                                std::chrono::seconds timeout = std::chrono::seconds(120)) const;
};

constexpr const char* kWine64 = "/usr/lib/wine/wine64";

// The Windows name of a file of the test (drive Z: is the root directory under Wine).
std::string WinePath(const std::string& unixPath);

// The value after "word " in the first of lines that starts so; nothing when none does.
std::optional<std::string> HostValue(const std::vector<std::string>& lines, const std::string& word);

// Every file below directory, as paths relative to it.
std::vector<std::string> FilesBelow(const std::string& directory);

}  // namespace morvale::test
