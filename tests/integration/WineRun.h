#pragma once
// Running a Windows build under Wine in the tests, in the Wine prefix and with the build that
// ./run windows-test names: the x86-64 build under wine64 (MORVALE_WIN64_DIR, WINEPREFIX), the
// i686 build, the one to ship, under 32-bit Wine in a 32-bit prefix (MORVALE_WIN32_DIR,
// MORVALE_WINEPREFIX32), which these machines run through qemu-user. The Windows programs see the
// test's files through drive Z:.
#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace morvale::test {

enum class WineArch { X86_64, I686 };

// For the names of tests run on both builds.
inline const char* ArchName(WineArch arch) { return arch == WineArch::I686 ? "i686" : "x86_64"; }

struct WineRun {
  // Nothing when the test is not run by ./run windows-test; why tells what is missing.
  static std::optional<WineRun> FromEnvironment(std::string& why, WineArch arch = WineArch::X86_64);

  std::string loader;    // wine64, or the 32-bit wine
  std::string buildDir;  // morvalesaver.scr, morvale-render.exe, tests/morvale-test-host.exe
  std::string prefix;
  std::string userDir;  // drive_c/users/NAME: %TEMP% is its Temp, %APPDATA% its AppData/Roaming
  std::map<std::string, std::string> env;  // for a ChildProcess running the loader

  std::string SettingsDirectory() const { return userDir + "/AppData/Roaming/MorvaleSaver"; }
  std::string TempDirectory() const { return userDir + "/Temp"; }

  // Runs morvale-test-host with args until it ends (or timeout), and gives the lines of its
  // output that start with one of its own words; log keeps everything it printed.
  std::vector<std::string> Host(const std::vector<std::string>& args, const std::string& log,
                                std::chrono::seconds timeout = std::chrono::seconds(120)) const;
};

constexpr const char* kWine64 = "/usr/lib/wine/wine64";
constexpr const char* kWine32 = "/usr/lib/wine/wine";

// The Windows name of a file of the test (drive Z: is the root directory under Wine).
std::string WinePath(const std::string& unixPath);

// The value after "word " in the first of lines that starts so; nothing when none does.
std::optional<std::string> HostValue(const std::vector<std::string>& lines, const std::string& word);

// Every file below directory, as paths relative to it.
std::vector<std::string> FilesBelow(const std::string& directory);

}  // namespace morvale::test
