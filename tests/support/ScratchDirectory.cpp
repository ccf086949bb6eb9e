/*
 * Gives each test a fresh temporary directory that is removed with its contents afterwards, file
 * helpers that read and write bytes unchanged, and a guard that sets an environment variable and
 * restores its earlier value or absence on destruction.
 */
#include "support/ScratchDirectory.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

#include "platform/FileSystem.h"

namespace morvale::test {

namespace {

// The environment for one test, on POSIX and on Windows alike.
void SetEnv(const char* name, const char* value) {
#ifdef _WIN32
  _putenv_s(name, value ? value : "");  // an empty value removes the variable
#else
  // The third argument 1 overwrites a value already set.
  if (value) ::setenv(name, value, 1);
  else ::unsetenv(name);
#endif
}

}  // namespace

std::string WithSystemLineEnds(const std::string& text) {
  std::string out;
  for (const char c : text) {
    // With CR LF as the system line end, "a\nb" becomes "a\r\nb".
    if (c == '\n') out += kTextLineEnd;
    else out += c;
  }
  return out;
}

std::string ScratchDirectory::Native(const std::string& name) const {
  // make_preferred turns the separators into the platform's own, backslashes on Windows.
  return std::filesystem::path(*this / name).make_preferred().string();
}

ScratchDirectory::ScratchDirectory() {
  // A fresh name each time: create_directory says whether the directory is new, so a name
  // another test or process took is never shared.
  std::random_device random;
  const std::filesystem::path temp = std::filesystem::temp_directory_path();
  // At most 100 random names are tried before giving up with an exception.
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::filesystem::path candidate = temp / ("morvale-test-" + std::to_string(random()));
    std::error_code ec;
    if (std::filesystem::create_directory(candidate, ec)) {
      // Access is limited to the owner; a failure to set it is ignored.
      std::filesystem::permissions(candidate, std::filesystem::perms::owner_all,
                                   std::filesystem::perm_options::replace, ec);
      path_ = candidate.string();
      return;
    }
  }
  throw std::runtime_error("cannot make a scratch directory");
}

// Every error is caught in ec, so the destructor never throws and stops opening folders at the
// first iteration error.
ScratchDirectory::~ScratchDirectory() {
  std::error_code ec;
  // Tests may leave read-only folders behind; open them up so everything goes.
  for (auto it = std::filesystem::recursive_directory_iterator(path_, ec);
       !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
    if (it->is_directory(ec) && !it->is_symlink(ec))
      std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                   std::filesystem::perm_options::add, ec);
  std::filesystem::remove_all(path_, ec);
}

std::string ScratchDirectory::Write(const std::string& name, const std::string& content) const {
  const std::string path = *this / name;
  // Parent folders named in name, such as "a/b" in "a/b/c.txt", are created first; a failure here
  // throws.
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  WriteFileText(path, content);
  return path;
}

std::string ReadFileText(const std::string& path) {
  // Binary mode keeps the bytes as stored; a file that cannot be opened gives an empty string.
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void WriteFileText(const std::string& path, const std::string& content) {
  // Bytes go out unchanged, with no line-end translation, and any earlier content is dropped.
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << content;
  if (!out) throw std::runtime_error("cannot write " + path);
}

ScopedEnv::ScopedEnv(const char* name, const char* value) : name_(name) {
  // The old value is copied at once, since the pointer getenv returns may not survive the change.
  if (const char* old = std::getenv(name)) old_ = old;
  SetEnv(name, value);
}

ScopedEnv::~ScopedEnv() {
  // Without an earlier value the variable is removed again.
  SetEnv(name_.c_str(), old_ ? old_->c_str() : nullptr);
}

}  // namespace morvale::test
