/*
 * Locates the Windows build and Wine prefix named by the environment, runs the test host under the
 * Wine loader, and filters the host's log into lines. FromEnvironment must succeed first, because
 * it fills the loader, directories and environment that Host uses.
 */
#include "integration/WineRun.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "integration/PlayerProcess.h"

namespace morvale::test {

namespace fs = std::filesystem;

std::optional<WineRun> WineRun::FromEnvironment(std::string& why, WineArch arch) {
  const bool i686 = arch == WineArch::I686;
  const char* dirVariable = i686 ? "MORVALE_WIN32_DIR" : "MORVALE_WIN64_DIR";
  const char* prefixVariable = i686 ? "MORVALE_WINEPREFIX32" : "WINEPREFIX";
  const char* buildDir = std::getenv(dirVariable);
  const char* prefix = std::getenv(prefixVariable);
  // An empty value counts as unset.
  if (!buildDir || !*buildDir || !prefix || !*prefix) {
    why = std::string("needs ./run windows-test (") + dirVariable + " and " + prefixVariable + ")";
    return std::nullopt;
  }
  if (!std::getenv("DISPLAY")) {
    why = "needs an X server";
    return std::nullopt;
  }
  WineRun run;
  run.loader = i686 ? kWine32 : kWine64;
  run.buildDir = buildDir;
  run.prefix = prefix;
  std::error_code ec;
  // Any subdirectory other than Public is taken, and with several the last one the iterator yields
  // wins. An unreadable users folder leaves userDir empty.
  for (const auto& entry : fs::directory_iterator(run.prefix + "/drive_c/users", ec))
    if (entry.is_directory() && entry.path().filename() != "Public") run.userDir = entry.path().string();
  if (run.userDir.empty()) {
    why = "no user folder in the Wine prefix " + run.prefix;
    return std::nullopt;
  }
  run.env = {{"WINELOADER", run.loader}, {"WINEPREFIX", run.prefix}, {"WINEDEBUG", "-all"}};
  return run;
}

std::vector<std::string> WineRun::Host(const std::vector<std::string>& args, const std::string& log,
                                       std::chrono::seconds timeout) const {
  std::vector<std::string> argv{loader, buildDir + "/tests/morvale-test-host.exe"};
  argv.insert(argv.end(), args.begin(), args.end());
  {
    // The braces end host before the log is opened, once the host exits or the timeout passes.
    ChildProcess host(argv, env, log);
    host.WaitForExit(timeout);
  }
  std::vector<std::string> lines;
  std::ifstream in(log);
  std::string line;
  const char* words[] = {"startup-ms", "owner-", "owned", "control", "exit", "error",
                         "style",      "title",  "size",  "pixel",   "pid",  "gone-ms",
                         "disabled",   "reply"};
  while (std::getline(in, line)) {
    // Drops the carriage return of Windows line endings, so kept lines carry no trailing \r.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    for (const char* word : words)
      if (line.rfind(word, 0) == 0) {
        lines.push_back(line);
        break;
      }
  }
  return lines;
}

std::string WinePath(const std::string& unixPath) {
  // fs::absolute resolves against the current directory, so /tmp/a becomes Z:\tmp\a.
  std::string path = "Z:" + fs::absolute(unixPath).string();
  for (char& c : path)
    if (c == '/') c = '\\';
  return path;
}

std::optional<std::string> HostValue(const std::vector<std::string>& lines, const std::string& word) {
  for (const std::string& line : lines)
    if (line.rfind(word + " ", 0) == 0) return line.substr(word.size() + 1);
  return std::nullopt;
}

std::vector<std::string> FilesBelow(const std::string& directory) {
  std::vector<std::string> files;
  std::error_code ec;
  // A directory that cannot be opened gives an empty list instead of throwing.
  for (const auto& entry : fs::recursive_directory_iterator(directory, ec))
    if (!entry.is_directory()) files.push_back(fs::relative(entry.path(), directory).string());
  return files;
}

}  // namespace morvale::test
