#include "platform/FileSystem.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <stdexcept>

namespace morvale {
namespace {

std::string WithSlash(std::string dir) {
  if (dir.empty() || dir.back() != '/') dir += '/';
  return dir;
}

const char* NonEmptyEnv(const char* name) {
  const char* v = std::getenv(name);
  return (v && *v) ? v : nullptr;
}

std::string LowerExtension(std::string_view path) {
  std::string ext = FileExtension(path);
  for (char& c : ext)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return ext;
}

// Removes every entry of the open directory dirFd, recursing without following links.
bool EmptyDirectory(int dirFd) {
  DIR* dir = ::fdopendir(dirFd);
  if (!dir) {
    ::close(dirFd);
    return false;
  }
  bool ok = true;
  while (struct dirent* entry = ::readdir(dir)) {
    const char* name = entry->d_name;
    if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) continue;
    struct stat st {};
    if (::fstatat(::dirfd(dir), name, &st, AT_SYMLINK_NOFOLLOW) != 0) {
      ok = false;
      continue;
    }
    if (S_ISDIR(st.st_mode)) {
      int child = ::openat(::dirfd(dir), name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
      if (child < 0 || !EmptyDirectory(child)) ok = false;
      if (::unlinkat(::dirfd(dir), name, AT_REMOVEDIR) != 0) ok = false;
    } else if (::unlinkat(::dirfd(dir), name, 0) != 0) {
      ok = false;
    }
  }
  ::closedir(dir);  // closes dirFd too
  return ok;
}

}  // namespace

std::string TempDirectory() {
  const char* tmp = NonEmptyEnv("TMPDIR");
  return WithSlash(tmp ? tmp : "/tmp");
}

std::string PrivateDirectory() {
  if (const char* runtime = NonEmptyEnv("XDG_RUNTIME_DIR")) return WithSlash(runtime);

  const std::string dir = TempDirectory() + "morvalesaver-" + std::to_string(::getuid());
  if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST)
    throw std::runtime_error("cannot create the private directory " + dir + ": " +
                             std::strerror(errno));
  // The temporary directory is shared: whatever stands at that path must be our own
  // directory, closed to others, and not a link someone else placed there.
  struct stat st {};
  if (::lstat(dir.c_str(), &st) != 0)
    throw std::runtime_error("cannot examine the private directory " + dir);
  if (S_ISLNK(st.st_mode))
    throw std::runtime_error("refusing the private directory " + dir + ": it is a symbolic link");
  if (!S_ISDIR(st.st_mode))
    throw std::runtime_error("refusing the private directory " + dir + ": it is not a directory");
  if (st.st_uid != ::getuid())
    throw std::runtime_error("refusing the private directory " + dir +
                             ": it belongs to another user");
  if ((st.st_mode & 077) != 0)
    throw std::runtime_error("refusing the private directory " + dir + ": others can open it");
  return WithSlash(dir);
}

std::string SettingsDirectory() {
  if (const char* config = NonEmptyEnv("XDG_CONFIG_HOME"))
    return std::string(config) + "/morvalesaver";
  const char* home = NonEmptyEnv("HOME");
  return std::string(home ? home : ".") + "/.config/morvalesaver";
}

std::string EnsureSettingsDirectory() {
  const std::string dir = SettingsDirectory();
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (ec) throw std::runtime_error("cannot create the settings directory " + dir + ": " + ec.message());
  return dir;
}

std::string BaseName(std::string_view path) {
  std::size_t slash = path.find_last_of('/');
  std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  std::size_t dot = name.find_last_of('.');
  return std::string(dot == std::string_view::npos ? name : name.substr(0, dot));
}

std::string FileExtension(std::string_view path) {
  std::size_t slash = path.find_last_of('/');
  std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  std::size_t dot = name.find_last_of('.');
  return dot == std::string_view::npos ? std::string() : std::string(name.substr(dot));
}

bool IsJpegFileName(std::string_view path) {
  std::string ext = LowerExtension(path);
  return ext == ".jpg" || ext == ".jpeg";
}

bool IsGifFileName(std::string_view path) { return LowerExtension(path) == ".gif"; }

void WriteAll(int fd, const char* data, std::size_t size, const std::string& path) {
  while (size > 0) {
    ssize_t n = ::write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) throw std::runtime_error("cannot write " + path + ": " + std::strerror(n < 0 ? errno : ENOSPC));
    data += n;
    size -= static_cast<std::size_t>(n);
  }
}

void WriteNewFile(const std::string& path, std::string_view data) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) throw std::runtime_error("cannot create " + path + ": " + std::strerror(errno));
  try {
    WriteAll(fd, data.data(), data.size(), path);
  } catch (...) {
    ::close(fd);
    throw;
  }
  if (::close(fd) != 0) throw std::runtime_error("cannot write " + path + ": " + std::strerror(errno));
}

bool FileExists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool DirectoryExists(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool DeleteTree(const std::string& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) {
    if (errno == ENOENT) return true;
    throw std::runtime_error("cannot examine " + path + ": " + std::strerror(errno));
  }
  if (S_ISLNK(st.st_mode))
    throw std::runtime_error("refusing to delete " + path + ": it is a symbolic link");
  if (st.st_uid != ::getuid())
    throw std::runtime_error("refusing to delete " + path + ": it belongs to another user");
  if (!S_ISDIR(st.st_mode)) return ::unlink(path.c_str()) == 0;

  int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return false;
  // The directory opened must be the one examined, not one swapped in meanwhile.
  struct stat opened {};
  if (::fstat(fd, &opened) != 0 || opened.st_dev != st.st_dev || opened.st_ino != st.st_ino) {
    ::close(fd);
    throw std::runtime_error("refusing to delete " + path + ": it changed while being opened");
  }
  bool ok = EmptyDirectory(fd);
  if (::rmdir(path.c_str()) != 0) ok = false;
  return ok;
}

}  // namespace morvale
