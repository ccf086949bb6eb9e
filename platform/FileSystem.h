#pragma once
// The file service: files opened as objects that close themselves, whole-file reads, atomic
// replacement, the program's directories and removal of directory trees. Paths are UTF-8 text.
// Every call to the OS lives in the backend (backends/posix/ on Linux); this header and
// FileSystem.cpp hold only what is the same everywhere. Failures throw std::runtime_error naming
// the path at fault.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace morvale {

// What tells a file apart from an earlier state of itself: the same device, file number, size
// and modification time (in nanoseconds) means unchanged, as far as a cache needs to know.
struct FileStamp {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  std::int64_t size = -1;
  std::int64_t modifiedNs = 0;
  bool operator==(const FileStamp&) const = default;
};

// One open file, closed when the object goes. Reading is always binary: bytes come as stored.
class File {
 public:
  // A regular file for reading; anything else (missing, a directory, a device) throws.
  static File OpenForReading(const std::string& path);
  // Creates the file or empties the existing one, for writing. A new file gets `permissions`
  // (POSIX mode bits, less the process's umask; ignored where the OS has no such bits). A
  // symbolic link at path is not followed: the call fails instead.
  static File Create(const std::string& path, unsigned permissions = 0600);

  File() = default;
  ~File();
  File(File&& other) noexcept;
  File& operator=(File&& other) noexcept;
  File(const File&) = delete;
  File& operator=(const File&) = delete;

  bool IsOpen() const { return handle_ != kNoHandle; }
  const std::string& Path() const { return path_; }

  std::int64_t Size() const;
  FileStamp Stamp() const;

  // Reads exactly `size` bytes at `offset`, without moving any position; a file that ends
  // before them throws "cannot read PATH: the file ends early".
  void ReadAt(std::int64_t offset, void* data, std::size_t size) const;
  // The whole file, from its first byte to its present size.
  std::vector<std::uint8_t> ReadAll() const;

  // Appends all of data, going on after short writes.
  void Write(const void* data, std::size_t size);
  void Write(std::string_view data) { Write(data.data(), data.size()); }
  // Appends `size` bytes of this file from `offset` to `destination`, without holding them in
  // memory whole. The source range must lie inside this file.
  void CopyRangeTo(std::int64_t offset, std::int64_t size, File& destination) const;
  // Sets the permission bits exactly (no umask); does nothing where the OS has none.
  void SetPermissions(unsigned permissions);

  // Closes the file and reports what the OS found only now (a full disk, say). Closing a
  // closed file does nothing. The destructor closes silently.
  void Close();

 private:
  static constexpr std::intptr_t kNoHandle = -1;
  File(std::intptr_t handle, std::string path) : handle_(handle), path_(std::move(path)) {}
  std::intptr_t handle_ = kNoHandle;  // the OS's own handle, as an integer
  std::string path_;
};

// The whole file; throws as File::OpenForReading and File::ReadAt do.
std::vector<std::uint8_t> ReadWholeFile(const std::string& path);
// Creates (or replaces) path with mode 0600 and writes data into it; a link at path is not
// followed.
void WriteNewFile(const std::string& path, std::string_view data);

// The stamp of a regular file (links followed), or nothing when there is none at path.
std::optional<FileStamp> StampOf(const std::string& path);
// The permission bits of what is at path (links followed), or nothing when there is nothing.
std::optional<unsigned> PermissionsOf(const std::string& path);

// The file that a write to path lands in: path itself, or for a symbolic link the file it
// leads to (through every link in a row; a relative link counts from the link's own
// directory), whether that file exists yet or not. A loop of links throws naming path.
std::string WriteTargetOf(const std::string& path);
// True when a file stands at path (links followed) that may not be written: it carries no
// write permission at all (the read-only mark, which holds for the superuser too), or the OS
// refuses this process write access to it.
bool IsReadOnlyFile(const std::string& path);

// A name beside path for a file that is to replace it: path + ".tmp" + the process number, so
// that two processes writing the same file never share one.
std::string ReplacementPathFor(const std::string& path);
// Puts the file at `replacement` in the place of `target` in one step: a reader sees the old
// file or the new one, never a mixture. Throws naming target when it cannot.
void ReplaceFile(const std::string& target, const std::string& replacement);
// Removes a file (not a directory); false when nothing was removed. A link is removed, not
// followed.
bool RemoveFile(const std::string& path);

// Creates one directory, closed to other users (mode 0700 on POSIX). Fails (throws) when
// anything already stands at path or its parent is missing.
void MakePrivateDirectory(const std::string& path);
// MakePrivateDirectory for a directory that may already be there; true when it was made now.
bool MakePrivateDirectoryIfMissing(const std::string& path);
// Creates path and its missing parents (for a settings directory). Throws naming path.
void MakeDirectories(const std::string& path);

// The program's own executable file, as an absolute path.
std::string ProgramFilePath();
// path made absolute against the current directory; path itself when that fails.
std::string AbsolutePath(const std::string& path);

// The platform's temporary directory: $TMPDIR, else /tmp. Always ends with a separator.
std::string TempDirectory();

// A directory of the user's own for the show's work directory: $XDG_RUNTIME_DIR, else
// TempDirectory() + "morvalesaver-UID", created with mode 0700. A private directory that is a
// symbolic link, not a directory, not the user's own or open to others is refused with
// std::runtime_error. Always ends with a separator.
std::string PrivateDirectory();

// Where the user settings files live: $XDG_CONFIG_HOME/morvalesaver, else
// $HOME/.config/morvalesaver. No separator at the end. Not created here.
std::string SettingsDirectory();

// The characters that separate directories in a path here: "/" on POSIX, "/\\" on Windows.
#ifdef _WIN32
inline constexpr std::string_view kPathSeparators = "/\\";
#else
inline constexpr std::string_view kPathSeparators = "/";
#endif

// How a text file written here ends its lines: CR LF on Windows (profile files there are read
// that way by every other program), LF on POSIX.
#ifdef _WIN32
inline constexpr std::string_view kTextLineEnd = "\r\n";
#else
inline constexpr std::string_view kTextLineEnd = "\n";
#endif

// The file name without its directory and without its last extension ("/a/my.show.scr" gives
// "my.show"; a name without a dot stays whole). Splits at every character of separators.
std::string BaseName(std::string_view path, std::string_view separators = kPathSeparators);
// The last extension with its dot, or "" ("/a/b.c/d" gives "").
std::string FileExtension(std::string_view path, std::string_view separators = kPathSeparators);

// The names in a directory, "." and ".." left out, in no particular order; nothing when it
// cannot be read.
std::vector<std::string> DirectoryEntries(const std::string& path);

// This process's number, and whether a process of that number is running (one of another user
// counts as running).
long CurrentProcessId();
bool ProcessIsRunning(long id);

bool FileExists(const std::string& path);       // a regular file, links followed
bool DirectoryExists(const std::string& path);  // a link to a directory does not count

// Removes path and everything in it. Links inside are removed, never followed. A path that does
// not exist is fine. A path that is a symbolic link or not owned by the user is refused with
// std::runtime_error naming it. Returns false when something inside could not be removed.
bool DeleteTree(const std::string& path);

}  // namespace morvale
