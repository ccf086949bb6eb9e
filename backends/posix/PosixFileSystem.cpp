// The file service on POSIX systems (Linux first: copy_file_range, /proc/self/exe).
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <stdexcept>

#include "platform/FileSystem.h"

// Packages lie beyond 4 GiB: every offset goes to the OS whole, never cut to 32 bits.
static_assert(sizeof(off_t) == 8, "build with 64-bit file offsets (_FILE_OFFSET_BITS=64)");

namespace morvale {
namespace {

// A File's handle is a plain file descriptor widened to intptr_t; this narrows it back for the
// system calls.
int Fd(std::intptr_t handle) { return static_cast<int>(handle); }

// Every failure becomes a runtime_error naming the action, the path and the system's text for the
// error, e.g. "cannot open /x: No such file or directory".
[[noreturn]] void Fail(const char* what, const std::string& path, int error) {
  throw std::runtime_error(std::string(what) + " " + path + ": " + std::strerror(error));
}

// Directories are returned with exactly one trailing slash, so names can be appended directly; an
// empty string becomes "/".
std::string WithSlash(std::string dir) {
  if (dir.empty() || dir.back() != '/') dir += '/';
  return dir;
}

// A variable that is set but empty counts as unset, so callers fall back to their defaults.
const char* NonEmptyEnv(const char* name) {
  const char* v = std::getenv(name);
  return (v && *v) ? v : nullptr;
}

// The stamp names the file by device and inode and dates it in nanoseconds: 2 s and 5 ns give
// 2000000005.
FileStamp StampFrom(const struct stat& st) {
  return FileStamp{static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino),
                   static_cast<std::int64_t>(st.st_size),
                   static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
}

// Removes every entry of the open directory dirFd, recursing without following links.
bool EmptyDirectory(int dirFd) {
  // On failure fdopendir leaves dirFd open, so it is closed here; on success the stream owns it.
  DIR* dir = ::fdopendir(dirFd);
  if (!dir) {
    ::close(dirFd);
    return false;
  }
  // The walk goes on past failures and removes what it can; ok turns false if any entry stays.
  bool ok = true;
  while (struct dirent* entry = ::readdir(dir)) {
    const char* name = entry->d_name;
    if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) continue;
    struct stat st {};
    // With AT_SYMLINK_NOFOLLOW a link to a directory is seen as a link: it is unlinked itself and
    // never entered.
    if (::fstatat(::dirfd(dir), name, &st, AT_SYMLINK_NOFOLLOW) != 0) {
      ok = false;
      continue;
    }
    if (S_ISDIR(st.st_mode)) {
      // O_NOFOLLOW and O_DIRECTORY make this open fail if the entry became a link or a
      // non-directory after fstatat; the recursive call owns the child descriptor.
      int child = ::openat(::dirfd(dir), name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
      if (child < 0 || !EmptyDirectory(child)) ok = false;
      // The child is removed even when emptying it failed; rmdir then fails on what remains, and
      // ok records that.
      if (::unlinkat(::dirfd(dir), name, AT_REMOVEDIR) != 0) ok = false;
    } else if (::unlinkat(::dirfd(dir), name, 0) != 0) {
      ok = false;
    }
  }
  ::closedir(dir);  // closes dirFd too
  return ok;
}

}  // namespace

// --- File ----------------------------------------------------------------------------------

File File::OpenForReading(const std::string& path) {
  // Opened without waiting: a FIFO with no writer would otherwise hold open() for good.
  // Anything that is not a regular file is refused before a byte is read.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) Fail("cannot open", path, errno);
  // The File is built before the checks, so its destructor closes fd when the throw below leaves.
  File file(fd, path);
  struct stat st {};
  // fstat looks at the file actually opened, not at whatever the path names later.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
    throw std::runtime_error("cannot read " + path + ": not a regular file");
  const int flags = ::fcntl(fd, F_GETFL);
  // If the flags cannot be read, they are left as they are.
  if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  return file;
}

File File::Create(const std::string& path, unsigned permissions) {
  // O_NOFOLLOW refuses a symbolic link at the path itself and O_TRUNC empties an existing file;
  // permissions apply only when the file is created, less the umask.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW,
                        static_cast<mode_t>(permissions));
  if (fd < 0) Fail("cannot create", path, errno);
  return File(fd, path);
}

File::~File() {
  // A moved-from File holds kNoHandle and closes nothing.
  if (IsOpen()) ::close(Fd(handle_));
}

// Ownership moves with the handle: the source is left closed, so only one object ever closes the
// descriptor.
File::File(File&& other) noexcept : handle_(other.handle_), path_(std::move(other.path_)) {
  other.handle_ = kNoHandle;
}

File& File::operator=(File&& other) noexcept {
  if (this != &other) {
    // The descriptor already held is closed before taking the other's; self-assignment is skipped
    // so it does not close its own.
    if (IsOpen()) ::close(Fd(handle_));
    handle_ = other.handle_;
    path_ = std::move(other.path_);
    other.handle_ = kNoHandle;
  }
  return *this;
}

// Each call runs a fresh fstat, so the size follows a file that grows.
std::int64_t File::Size() const { return Stamp().size; }

FileStamp File::Stamp() const {
  struct stat st {};
  if (::fstat(Fd(handle_), &st) != 0) Fail("cannot examine", path_, errno);
  return StampFrom(st);
}

// pread reads at the given offset and leaves the file position alone; short reads resume further
// on, EINTR retries, and an end of file before size bytes throws.
void File::ReadAt(std::int64_t offset, void* data, std::size_t size) const {
  char* to = static_cast<char*>(data);
  while (size > 0) {
    const ssize_t n = ::pread(Fd(handle_), to, size, static_cast<off_t>(offset));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) Fail("cannot read", path_, errno);
    if (n == 0) throw std::runtime_error("cannot read " + path_ + ": the file ends early");
    to += n;
    size -= static_cast<std::size_t>(n);
    offset += n;
  }
}

// Write goes at the file position, after the previous write; short writes continue, and a write
// that returns 0 sets no errno, so it is reported as ENOSPC.
void File::Write(const void* data, std::size_t size) {
  const char* from = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t n = ::write(Fd(handle_), from, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) Fail("cannot write", path_, n < 0 ? errno : ENOSPC);
    from += n;
    size -= static_cast<std::size_t>(n);
  }
}

void File::CopyRangeTo(std::int64_t offset, std::int64_t size, File& destination) const {
  // The kernel copies without a trip through our memory where it can; a plain read and write
  // loop does the rest (other file systems, or what the kernel declined). From an offset off a
  // page boundary, as stored files mostly lie, the kernel's copy is much slower than the loop
  // through a buffer, so it is used for page-aligned ranges only.
  loff_t in = offset;
  std::int64_t left = size;
  constexpr std::int64_t kPage = 4096;
  constexpr int kBufferShift = 18;  // 256 KiB: stays in the cache between read and write
  // copy_file_range advances in by itself and writes at the destination's own position, like
  // Write. The kernel path is used only while in sits on a 4096 boundary: offset 8192 uses it,
  // 8193 goes straight to the buffer loop, and a partial copy that ends off a boundary ends it
  // too.
  while (left > 0 && in % kPage == 0) {
    const ssize_t n = ::copy_file_range(Fd(handle_), &in, Fd(destination.handle_), nullptr,
                                        static_cast<std::size_t>(left), 0);
    if (n < 0 && errno == EINTR) continue;
    // Zero or an error other than EINTR hands the rest to the buffer loop, whose ReadAt throws if
    // the source really ends early.
    if (n <= 0) break;
    left -= n;
  }
  std::vector<char> buffer;
  while (left > 0) {
    // The buffer is allocated only when the kernel left something over.
    if (buffer.empty()) buffer.resize(std::size_t(1) << kBufferShift);
    // 600 KiB left go in chunks of 256, 256 and 88 KiB.
    const std::int64_t chunk = std::min<std::int64_t>(left, static_cast<std::int64_t>(buffer.size()));
    ReadAt(in, buffer.data(), static_cast<std::size_t>(chunk));
    destination.Write(buffer.data(), static_cast<std::size_t>(chunk));
    in += chunk;
    left -= chunk;
  }
}

void File::SetPermissions(unsigned permissions) {
  if (::fchmod(Fd(handle_), static_cast<mode_t>(permissions)) != 0)
    Fail("cannot set the permissions of", path_, errno);
}

void File::Close() {
  if (!IsOpen()) return;
  const int fd = Fd(handle_);
  // The handle is cleared before close, so a throwing close still leaves the File closed and the
  // destructor never closes it again; close can report errors of earlier writes, hence the
  // message.
  handle_ = kNoHandle;
  if (::close(fd) != 0) Fail("cannot write", path_, errno);
}

// --- Files by name ---------------------------------------------------------------------------

std::optional<FileStamp> StampOf(const std::string& path) {
  struct stat st {};
  // stat follows links; a missing path or anything but a regular file gives no stamp.
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  return StampFrom(st);
}

std::optional<unsigned> PermissionsOf(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return std::nullopt;
  // 07777 keeps the permission bits with setuid, setgid and sticky, and drops the file type.
  return static_cast<unsigned>(st.st_mode & 07777);
}

// Follows a chain of symbolic links and returns the first path in it that is not a link or does
// not exist.
std::string WriteTargetOf(const std::string& path) {
  constexpr int kMostLinks = 40;  // as the kernel allows in one path
  std::string current = path;
  // links <= kMostLinks allows up to 41 lstat calls before the ELOOP failure below.
  for (int links = 0; links <= kMostLinks; ++links) {
    struct stat st {};
    if (::lstat(current.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return current;
    // The buffer is sized from the link's reported length, or 255 where that is 0, plus one byte.
    std::string target(std::size_t(st.st_size > 0 ? st.st_size : 255) + 1, '\0');
    const ssize_t length = ::readlink(current.c_str(), target.data(), target.size());
    if (length < 0) Fail("cannot read the link", current, errno);
    target.resize(std::size_t(length));
    // A relative target is relative to the link's directory: link "/a/b/l" to "c" gives "/a/b/c";
    // a link path without a slash keeps the target as it is.
    if (target.empty() || target.front() != '/') {
      const std::size_t slash = current.rfind('/');
      target = (slash == std::string::npos ? std::string() : current.substr(0, slash + 1)) + target;
    }
    current = target;
  }
  Fail("cannot follow the links of", path, ELOOP);
}

bool IsReadOnlyFile(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return false;
  // Read-only when no one has a write bit or the current user may not write; a missing file is not
  // read-only.
  return (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 || ::access(path.c_str(), W_OK) != 0;
}

std::string ReplacementPathFor(const std::string& path) {
  // The process id in the name, as in "notes.txt.tmp4242", keeps two processes writing one file
  // apart, and the result stays beside the target.
  return path + ".tmp" + std::to_string(::getpid());
}

void ReplaceFile(const std::string& target, const std::string& replacement) {
  // rename swaps the target in one step when both names lie on one file system, as a replacement
  // beside its target does.
  if (::rename(replacement.c_str(), target.c_str()) != 0) Fail("cannot replace", target, errno);
}

bool RemoveFile(const std::string& path) { return ::unlink(path.c_str()) == 0; }

bool FileExists(const std::string& path) {
  struct stat st {};
  // FileExists follows links, while DirectoryExists uses lstat, so a link to a directory does not
  // count as one.
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool DirectoryExists(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Names only, in readdir's order, without "." and ".."; a missing or unreadable directory gives an
// empty list instead of an error.
std::vector<std::string> DirectoryEntries(const std::string& path) {
  std::vector<std::string> names;
  DIR* dir = ::opendir(path.c_str());
  if (!dir) return names;
  while (struct dirent* entry = ::readdir(dir))
    if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
      names.emplace_back(entry->d_name);
  ::closedir(dir);
  return names;
}

long CurrentProcessId() { return static_cast<long>(::getpid()); }

bool ProcessIsRunning(long id) {
  // Ids of 0 or less, and ids that do not fit pid_t, are refused; kill would take 0 and negatives
  // as process groups.
  if (id <= 0 || id != static_cast<long>(static_cast<pid_t>(id))) return false;
  // Signal 0 only checks that the process exists; EPERM means it exists but belongs to another
  // user.
  return ::kill(static_cast<pid_t>(id), 0) == 0 || errno == EPERM;
}

// --- Directories -----------------------------------------------------------------------------

void MakePrivateDirectory(const std::string& path) {
  if (::mkdir(path.c_str(), 0700) != 0) Fail("cannot create", path, errno);
}

bool MakePrivateDirectoryIfMissing(const std::string& path) {
  // Returns true when created and false when anything already stood at the path, directory or not;
  // other errors throw.
  if (::mkdir(path.c_str(), 0700) == 0) return true;
  if (errno != EEXIST) Fail("cannot create", path, errno);
  return false;
}

void MakeDirectories(const std::string& path) {
  std::error_code ec;
  // create_directories makes the missing parents too and succeeds when the directory already
  // exists.
  std::filesystem::create_directories(path, ec);
  if (ec) throw std::runtime_error("cannot create " + path + ": " + ec.message());
}

std::string ProgramFilePath() {
  std::error_code ec;
  // /proc/self/exe names the running program on Linux; elsewhere this throws.
  std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) throw std::runtime_error("cannot find the program's own file: " + ec.message());
  return self.string();
}

std::string AbsolutePath(const std::string& path) {
  std::error_code ec;
  std::filesystem::path absolute = std::filesystem::absolute(path, ec);
  // A path that cannot be made absolute is returned unchanged.
  return ec ? path : absolute.string();
}

std::string TempDirectory() {
  const char* tmp = NonEmptyEnv("TMPDIR");
  return WithSlash(tmp ? tmp : "/tmp");
}

std::string PrivateDirectory() {
  // XDG_RUNTIME_DIR is taken as it stands, unchecked; otherwise a per-user directory in the
  // temporary one is used, e.g. uid 1000 gives "/tmp/morvalesaver-1000/".
  if (const char* runtime = NonEmptyEnv("XDG_RUNTIME_DIR")) return WithSlash(runtime);

  const std::string dir = TempDirectory() + "morvalesaver-" + std::to_string(::getuid());
  // EEXIST is accepted because an earlier run may have made it; the checks below decide whether
  // what stands there can be used.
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
  // Any group or other bit refuses the directory: 0700 passes, 0750 does not.
  if ((st.st_mode & 077) != 0)
    throw std::runtime_error("refusing the private directory " + dir + ": others can open it");
  return WithSlash(dir);
}

std::string SettingsDirectory() {
  // Unlike the other directories this one has no trailing slash, and without HOME it is relative
  // to the current directory.
  if (const char* config = NonEmptyEnv("XDG_CONFIG_HOME"))
    return std::string(config) + "/morvalesaver";
  const char* home = NonEmptyEnv("HOME");
  return std::string(home ? home : ".") + "/.config/morvalesaver";
}

bool DeleteTree(const std::string& path) {
  struct stat st {};
  // A path that is already gone counts as deleted; a link or another user's entry is refused, and
  // a non-directory is simply unlinked.
  if (::lstat(path.c_str(), &st) != 0) {
    if (errno == ENOENT) return true;
    Fail("cannot examine", path, errno);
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
  // The device and inode of the open descriptor must match the lstat result from before the open.
  if (::fstat(fd, &opened) != 0 || opened.st_dev != st.st_dev || opened.st_ino != st.st_ino) {
    ::close(fd);
    throw std::runtime_error("refusing to delete " + path + ": it changed while being opened");
  }
  // EmptyDirectory takes over fd and closes it; the emptied directory is then removed by its path.
  bool ok = EmptyDirectory(fd);
  if (::rmdir(path.c_str()) != 0) ok = false;
  return ok;
}

}  // namespace morvale
