#pragma once
// A fresh directory for one test, removed with everything in it afterwards, and a guard that
// sets an environment variable for one test and puts the old value back.
#include <optional>
#include <string>

namespace morvale::test {

class ScratchDirectory {
 public:
  ScratchDirectory();
  ~ScratchDirectory();
  ScratchDirectory(const ScratchDirectory&) = delete;
  ScratchDirectory& operator=(const ScratchDirectory&) = delete;

  const std::string& Path() const { return path_; }
  // Path() + "/" + name.
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }
  // The same with the platform's separators, as the programs form paths (backslashes on Windows).
  std::string Native(const std::string& name) const;

  // Writes (or replaces) a file below the directory; returns its path.
  std::string Write(const std::string& name, const std::string& content) const;

 private:
  std::string path_;
};

std::string ReadFileText(const std::string& path);
// Text written with LF line ends as the system's text files end their lines (CR LF on Windows),
// as the programs write a new settings file.
std::string WithSystemLineEnds(const std::string& text);
void WriteFileText(const std::string& path, const std::string& content);

class ScopedEnv {
 public:
  // value nullptr: unset the variable for the test.
  ScopedEnv(const char* name, const char* value);
  ~ScopedEnv();
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  std::string name_;
  std::optional<std::string> old_;
};

}  // namespace morvale::test
