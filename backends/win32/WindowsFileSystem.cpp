// The file service on Windows: wide-character Win32 calls (UTF-8 paths inside, UTF-16 at the
// API), binary reads at an offset, MoveFileExW for atomic replacement, directories closed to
// other users, and tree removal that never follows a link or junction.
#include "backends/win32/Win32.h"

#include <knownfolders.h>
#include <sddl.h>
#include <shlobj.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <vector>

#include "platform/FileSystem.h"
#include "backends/win32/WideText.h"

namespace morvale {
namespace {

// Handles travel inside File as std::intptr_t; this turns them back into Win32 handles.
HANDLE Handle(std::intptr_t handle) { return reinterpret_cast<HANDLE>(handle); }

// The system's text for a Win32 error code; when FormatMessageW yields nothing, the text is "error
// " followed by the code.
std::string ErrorText(DWORD error) {
  wchar_t* text = nullptr;
  const DWORD n = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                     FORMAT_MESSAGE_IGNORE_INSERTS,
                                 nullptr, error, 0, reinterpret_cast<LPWSTR>(&text), 0, nullptr);
  // n counts wide characters without the terminator, so the view covers exactly the message.
  std::string message = n && text ? ToUtf8(std::wstring_view(text, n)) : "error " + std::to_string(error);
  if (text) LocalFree(text);
  // Trailing line breaks and full stops are cut so the text can end the message that Fail builds.
  while (!message.empty() && (message.back() == '\n' || message.back() == '\r' || message.back() == '.'))
    message.pop_back();
  return message;
}

// The default argument reads GetLastError at the call, so Fail must come right after the failing
// call. The message reads what, path, ": ", then the system text, e.g. "cannot open C:\a.bin: "
// followed by that text.
[[noreturn]] void Fail(const char* what, const std::string& path, DWORD error = GetLastError()) {
  throw std::runtime_error(std::string(what) + " " + path + ": " + ErrorText(error));
}

// A backslash is added unless dir already ends in either separator; an empty string becomes a lone
// backslash.
std::string WithSeparator(std::string dir) {
  if (dir.empty() || (dir.back() != '\\' && dir.back() != '/')) dir += '\\';
  return dir;
}

// Gives INVALID_FILE_ATTRIBUTES when the path cannot be examined, and every caller checks for it.
DWORD AttributesOf(const std::string& path) { return GetFileAttributesW(ToWide(path).c_str()); }

// Any reparse point counts as a link here, symbolic links and junctions alike.
bool IsLink(DWORD attributes) {
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT);
}

// FILETIME counts 100-nanosecond ticks, so the joined 64-bit count times 100 gives nanoseconds; 3
// ticks give 300.
std::int64_t Nanoseconds(const FILETIME& t) {
  return ((std::int64_t(t.dwHighDateTime) << 32) | t.dwLowDateTime) * 100;
}

// Each 64-bit value is joined from its high and low 32-bit halves.
FileStamp StampFrom(const BY_HANDLE_FILE_INFORMATION& info) {
  return FileStamp{info.dwVolumeSerialNumber,
                   (std::uint64_t(info.nFileIndexHigh) << 32) | info.nFileIndexLow,
                   (std::int64_t(info.nFileSizeHigh) << 32) | info.nFileSizeLow,
                   Nanoseconds(info.ftLastWriteTime)};
}

// Frees memory that the system allocated for us, such as the string SID and the security
// descriptor below.
struct LocalFreeDeleter {
  void operator()(void* p) const { LocalFree(p); }
};

// A security descriptor that gives the current user full access and nobody else any, not
// inherited from the parent: what mode 0700 is on POSIX.
std::unique_ptr<void, LocalFreeDeleter> OwnerOnlyDescriptor() {
  // Every failure along the way gives nullptr, and CreatePrivateDirectory then falls back to the
  // default security.
  HANDLE token = nullptr;
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) return nullptr;
  DWORD size = 0;
  // This first call only learns the buffer size; it fails and fills size.
  GetTokenInformation(token, TokenUser, nullptr, 0, &size);
  std::vector<std::uint8_t> buffer(size);
  // A zero size means the size query failed, so the second call is skipped.
  const bool ok = size && GetTokenInformation(token, TokenUser, buffer.data(), size, &size);
  CloseHandle(token);
  if (!ok) return nullptr;
  wchar_t* sid = nullptr;
  if (!ConvertSidToStringSidW(reinterpret_cast<TOKEN_USER*>(buffer.data())->User.Sid, &sid)) return nullptr;
  // In SDDL, D: is the access list, P protects it from inheritance, and A grants access. OICI
  // passes the entry on to files and subdirectories, FA is full file access, and the entry names
  // only the current user's SID.
  const std::wstring sddl = L"D:P(A;OICI;FA;;;" + std::wstring(sid) + L")";
  LocalFree(sid);
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(sddl.c_str(), SDDL_REVISION_1, &descriptor, nullptr))
    return nullptr;
  return std::unique_ptr<void, LocalFreeDeleter>(descriptor);
}

// CreateDirectoryW with the owner-only descriptor; the error code when it fails, else 0.
DWORD CreatePrivateDirectory(const std::string& path) {
  auto descriptor = OwnerOnlyDescriptor();
  SECURITY_ATTRIBUTES attributes{sizeof(attributes), descriptor.get(), FALSE};
  // Without a descriptor the directory gets the default one, inherited from its parent.
  if (CreateDirectoryW(ToWide(path).c_str(), descriptor ? &attributes : nullptr)) return 0;
  return GetLastError();
}

// The read-only mark is cleared first because deletion refuses read-only entries; if clearing
// fails, the delete below reports the failure.
bool RemoveEntry(const std::wstring& path, DWORD attributes) {
  if (attributes & FILE_ATTRIBUTE_READONLY)
    SetFileAttributesW(path.c_str(), attributes & ~DWORD(FILE_ATTRIBUTE_READONLY));
  // A link or junction to a directory is removed as a directory, its target untouched.
  if (attributes & FILE_ATTRIBUTE_DIRECTORY) return RemoveDirectoryW(path.c_str());
  // A file, or a link to a file, is deleted as the entry itself.
  return DeleteFileW(path.c_str());
}

// Removes everything inside dir, recursing into real directories only.
bool EmptyDirectory(const std::wstring& dir) {
  WIN32_FIND_DATAW entry;
  HANDLE find = FindFirstFileW((dir + L"\\*").c_str(), &entry);
  // A directory with no entries to find counts as emptied; any other failure to list it is a
  // failure.
  if (find == INVALID_HANDLE_VALUE) return GetLastError() == ERROR_FILE_NOT_FOUND;
  bool ok = true;
  do {
    const std::wstring name = entry.cFileName;
    // In a do-while, continue goes to the condition, so FindNextFileW still advances past "." and
    // "..".
    if (name == L"." || name == L"..") continue;
    const std::wstring child = dir + L"\\" + name;
    // Reparse-point directories are not entered, only removed as entries, so a junction's target
    // keeps its contents.
    const bool realDirectory = (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) &&
                               !(entry.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT);
    // A failure inside one child does not stop the loop; the remaining entries are still tried and
    // the result is false.
    if (realDirectory && !EmptyDirectory(child)) ok = false;
    if (!RemoveEntry(child, entry.dwFileAttributes)) ok = false;
  } while (FindNextFileW(find, &entry));
  FindClose(find);
  return ok;
}

}  // namespace

// --- File ----------------------------------------------------------------------------------

File File::OpenForReading(const std::string& path) {
  // A directory is refused before opening. A path that cannot be examined goes on to CreateFileW,
  // whose error then names the reason.
  const DWORD attributes = AttributesOf(path);
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
    throw std::runtime_error("cannot read " + path + ": not a regular file");
  // Others may read, write or delete meanwhile, as the package reader's own file is open in
  // the running program.
  HANDLE h = CreateFileW(ToWide(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                         nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) Fail("cannot open", path);
  // The File is built before the type check so that its destructor closes the handle when the
  // check throws.
  File file(reinterpret_cast<std::intptr_t>(h), path);
  // Pipes, consoles and other devices are not disk files and are refused the same way as
  // directories.
  if (GetFileType(h) != FILE_TYPE_DISK) throw std::runtime_error("cannot read " + path + ": not a regular file");
  return file;
}

// The mode is ignored (see SetPermissions). An existing link is refused so the write cannot pass
// through it to its target; CREATE_ALWAYS truncates an existing file, and others may only read
// while it is open.
File File::Create(const std::string& path, unsigned) {
  if (IsLink(AttributesOf(path)))
    throw std::runtime_error("cannot create " + path + ": it is a symbolic link");
  HANDLE h = CreateFileW(ToWide(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) Fail("cannot create", path);
  return File(reinterpret_cast<std::intptr_t>(h), path);
}

File::~File() {
  if (IsOpen()) CloseHandle(Handle(handle_));
}

// The moved-from File is left holding kNoHandle, so only one object ever closes the handle.
File::File(File&& other) noexcept : handle_(other.handle_), path_(std::move(other.path_)) {
  other.handle_ = kNoHandle;
}

File& File::operator=(File&& other) noexcept {
  if (this != &other) {
    // The handle held before is closed first; self-assignment is skipped so the handle is not
    // closed under itself.
    if (IsOpen()) CloseHandle(Handle(handle_));
    handle_ = other.handle_;
    path_ = std::move(other.path_);
    other.handle_ = kNoHandle;
  }
  return *this;
}

std::int64_t File::Size() const {
  LARGE_INTEGER size;
  if (!GetFileSizeEx(Handle(handle_), &size)) Fail("cannot examine", path_);
  return size.QuadPart;
}

FileStamp File::Stamp() const {
  BY_HANDLE_FILE_INFORMATION info;
  if (!GetFileInformationByHandle(Handle(handle_), &info)) Fail("cannot examine", path_);
  return StampFrom(info);
}

// Each read names its offset in an OVERLAPPED, so reads do not depend on where the handle's file
// position stands.
void File::ReadAt(std::int64_t offset, void* data, std::size_t size) const {
  auto* to = static_cast<std::uint8_t*>(data);
  while (size > 0) {
    OVERLAPPED at{};
    // The offset is split into 32-bit halves; offset 0x100000010 gives OffsetHigh 1 and Offset
    // 0x10.
    at.Offset = DWORD(offset);
    at.OffsetHigh = DWORD(std::uint64_t(offset) >> 32);
    // ReadFile takes a DWORD count, so at most 1 GiB (1 << 30) is asked for per call; a 3 GiB read
    // takes at least three calls.
    const DWORD chunk = DWORD(std::min<std::size_t>(size, 1u << 30));
    DWORD got = 0;
    if (!ReadFile(Handle(handle_), to, chunk, &got, &at)) {
      // Reading at the end of the file becomes got 0, so it meets the same "ends early" error as a
      // short file.
      if (GetLastError() == ERROR_HANDLE_EOF) got = 0;
      else Fail("cannot read", path_);
    }
    // Short reads are continued from where they stopped; only a read of zero bytes ends the loop.
    if (got == 0) throw std::runtime_error("cannot read " + path_ + ": the file ends early");
    to += got;
    offset += got;
    size -= got;
  }
}

// Writes at the handle's current position, looping over partial writes in chunks of at most 1 GiB.
void File::Write(const void* data, std::size_t size) {
  const auto* from = static_cast<const std::uint8_t*>(data);
  while (size > 0) {
    const DWORD chunk = DWORD(std::min<std::size_t>(size, 1u << 30));
    DWORD written = 0;
    if (!WriteFile(Handle(handle_), from, chunk, &written, nullptr)) Fail("cannot write", path_);
    // A call that succeeds but writes nothing is taken as a full disk, which also keeps the loop
    // from spinning.
    if (written == 0) throw std::runtime_error("cannot write " + path_ + ": the disk is full");
    from += written;
    size -= written;
  }
}

void File::CopyRangeTo(std::int64_t offset, std::int64_t size, File& destination) const {
  // The bound is checked as offset > Size() - size, so offset + size never overflows; with a size
  // of 100, offset 90 and length 20 give 90 > 80, which throws.
  if (offset < 0 || size < 0 || offset > Size() - size)
    throw std::runtime_error("cannot read " + path_ + ": the range lies outside the file");
  // The buffer holds min(size, 1 MiB) bytes; a zero size gives an empty buffer and no loop. Bytes
  // go to the destination's current position.
  std::vector<std::uint8_t> buffer(std::size_t(std::min<std::int64_t>(size, 1 << 20)));
  while (size > 0) {
    const std::size_t chunk = std::size_t(std::min<std::int64_t>(size, std::int64_t(buffer.size())));
    ReadAt(offset, buffer.data(), chunk);
    destination.Write(buffer.data(), chunk);
    offset += std::int64_t(chunk);
    size -= std::int64_t(chunk);
  }
}

void File::SetPermissions(unsigned) {}  // access lists are inherited from the directory

void File::Close() {
  if (!IsOpen()) return;
  const HANDLE h = Handle(handle_);
  // The handle is cleared before CloseHandle, so a failed close still leaves the File closed and
  // the destructor does not close it again.
  handle_ = kNoHandle;
  if (!CloseHandle(h)) Fail("cannot write", path_);
}

// --- Paths -----------------------------------------------------------------------------------

std::optional<FileStamp> StampOf(const std::string& path) {
  // Access 0 opens for attributes only, with full sharing so no other user of the file is blocked.
  // Links are followed, so the stamp is the target's; a directory gives nullopt.
  HANDLE h = CreateFileW(ToWide(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                         OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return std::nullopt;
  BY_HANDLE_FILE_INFORMATION info;
  const bool ok = GetFileInformationByHandle(h, &info) && !(info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
  CloseHandle(h);
  if (!ok) return std::nullopt;
  return StampFrom(info);
}

std::optional<unsigned> PermissionsOf(const std::string& path) {
  const DWORD attributes = AttributesOf(path);
  if (attributes == INVALID_FILE_ATTRIBUTES) return std::nullopt;
  // No mode bits here: what stands is the user's own (its directory's access list applies),
  // and the read-only mark is the one permission a file carries.
  if (attributes & FILE_ATTRIBUTE_DIRECTORY) return 0700u;
  // For example, a read-only file gives 0444, any other file 0600, and every directory 0700.
  return (attributes & FILE_ATTRIBUTE_READONLY) ? 0444u : 0600u;
}

std::string WriteTargetOf(const std::string& path) {
  // A path that is no link, or that cannot be examined, is its own target.
  if (!IsLink(AttributesOf(path))) return path;
  // The system resolves every link in a row; a link whose target is missing stays as it is.
  HANDLE h = CreateFileW(ToWide(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                         OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (h == INVALID_HANDLE_VALUE) return path;
  std::wstring target(MAX_PATH, L'\0');
  DWORD n = GetFinalPathNameByHandleW(h, target.data(), DWORD(target.size()), FILE_NAME_NORMALIZED);
  // When the buffer is too small, the answer is the size needed, so the call is made once more
  // with room for it.
  if (n >= target.size()) {
    target.resize(n + 1);
    n = GetFinalPathNameByHandleW(h, target.data(), DWORD(target.size()), FILE_NAME_NORMALIZED);
  }
  CloseHandle(h);
  // A zero answer, or a second answer still too long, throws.
  if (n == 0 || n >= target.size()) Fail("cannot follow the links of", path);
  target.resize(n);
  // GetFinalPathNameByHandleW answers in the long-path form; callers get the plain one.
  if (target.rfind(L"\\\\?\\", 0) == 0) target.erase(0, 4);
  return ToUtf8(target);
}

bool IsReadOnlyFile(const std::string& path) {
  // Links are followed, so the mark read is the target's. A directory, or a path that cannot be
  // examined, never counts as read-only.
  const DWORD attributes = AttributesOf(WriteTargetOf(path));
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY) &&
         (attributes & FILE_ATTRIBUTE_READONLY);
}

std::string ReplacementPathFor(const std::string& path) {
  // The replacement sits beside the target, with ".tmp" and the process id added, so the move
  // stays on one volume and two processes never share the name; "a.cfg" in process 4321 gives
  // "a.cfg.tmp4321".
  return path + ".tmp" + std::to_string(GetCurrentProcessId());
}

void ReplaceFile(const std::string& target, const std::string& replacement) {
  // MOVEFILE_WRITE_THROUGH returns only once the move has reached the disk; REPLACE_EXISTING lets
  // it overwrite target.
  if (!MoveFileExW(ToWide(replacement).c_str(), ToWide(target).c_str(),
                   MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
    Fail("cannot replace", target);
}

bool RemoveFile(const std::string& path) {
  // Returns false for a missing path and for a real directory; a link to a directory is removed as
  // the link itself.
  const DWORD attributes = AttributesOf(path);
  if (attributes == INVALID_FILE_ATTRIBUTES) return false;
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) && !(attributes & FILE_ATTRIBUTE_REPARSE_POINT)) return false;
  return RemoveEntry(ToWide(path), attributes);
}

bool FileExists(const std::string& path) {
  const DWORD attributes = AttributesOf(path);
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool DirectoryExists(const std::string& path) {
  const DWORD attributes = AttributesOf(path);
  // A link or junction to a directory does not count.
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) && !IsLink(attributes);
}

// A directory that cannot be listed gives the same empty result as an empty one. "." and ".." are
// left out, and names come in the order the system lists them.
std::vector<std::string> DirectoryEntries(const std::string& path) {
  std::vector<std::string> names;
  WIN32_FIND_DATAW entry;
  HANDLE find = FindFirstFileW((ToWide(path) + L"\\*").c_str(), &entry);
  if (find == INVALID_HANDLE_VALUE) return names;
  do {
    const std::wstring name = entry.cFileName;
    if (name != L"." && name != L"..") names.push_back(ToUtf8(name));
  } while (FindNextFileW(find, &entry));
  FindClose(find);
  return names;
}

long CurrentProcessId() { return static_cast<long>(GetCurrentProcessId()); }

bool ProcessIsRunning(long id) {
  if (id <= 0) return false;
  // SYNCHRONIZE is all the zero-timeout wait needs; a process that is already gone makes the wait
  // succeed, so the answer is false.
  HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, DWORD(id));
  // One the system will not open for this user is still running.
  if (!process) return GetLastError() == ERROR_ACCESS_DENIED;
  const bool running = WaitForSingleObject(process, 0) == WAIT_TIMEOUT;
  CloseHandle(process);
  return running;
}

// --- Directories -----------------------------------------------------------------------------

void MakePrivateDirectory(const std::string& path) {
  if (const DWORD error = CreatePrivateDirectory(path)) Fail("cannot create", path, error);
}

// Returns true when the directory was made and false when the name is already taken, by anything;
// what stands there keeps its own access list.
bool MakePrivateDirectoryIfMissing(const std::string& path) {
  const DWORD error = CreatePrivateDirectory(path);
  if (error == 0) return true;
  if (error != ERROR_ALREADY_EXISTS) Fail("cannot create", path, error);
  return false;
}

// Unlike the private calls, these directories get the default security; directories that already
// exist are no error.
void MakeDirectories(const std::string& path) {
  std::error_code ec;
  std::filesystem::create_directories(std::filesystem::path(ToWide(path)), ec);
  if (ec) throw std::runtime_error("cannot create " + path + ": " + ec.message());
}

std::string ProgramFilePath() {
  std::wstring buffer(MAX_PATH, L'\0');
  for (;;) {
    // When the path fills the buffer it may be cut short, so the buffer doubles (260, then 520,
    // ...) until the path fits with room to spare.
    const DWORD n = GetModuleFileNameW(nullptr, buffer.data(), DWORD(buffer.size()));
    if (n == 0) Fail("cannot find", "the program's own file");
    if (n < buffer.size()) return ToUtf8(std::wstring_view(buffer.data(), n));
    buffer.resize(buffer.size() * 2);
  }
}

std::string AbsolutePath(const std::string& path) {
  // An absolute path stays as written (GetFullPathNameW would turn every "/" into "\\"), so a
  // message names a file the way its caller did.
  const bool driveAbsolute = path.size() >= 3 && path[1] == ':' && (path[2] == '\\' || path[2] == '/');
  // Two leading separators of either kind count as a UNC path. Drive-relative "C:x" and rooted
  // "\x" are not taken as absolute and are expanded below.
  const bool uncPath = path.size() >= 2 && (path[0] == '\\' || path[0] == '/') && (path[1] == '\\' || path[1] == '/');
  if (driveAbsolute || uncPath) return path;
  const std::wstring wide = ToWide(path);
  // The first call gives the size needed, terminator included; the second gives the length without
  // it, so got must be below n.
  const DWORD n = GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
  if (n == 0) return path;
  std::wstring full(n, L'\0');
  const DWORD got = GetFullPathNameW(wide.c_str(), n, full.data(), nullptr);
  if (got == 0 || got >= n) return path;
  full.resize(got);
  return ToUtf8(full);
}

std::string TempDirectory() {
  wchar_t buffer[MAX_PATH + 2];
  const DWORD n = GetTempPathW(MAX_PATH + 2, buffer);
  // A failed or over-long answer falls back to a fixed system directory; GetTempPathW's own answer
  // already ends in a backslash.
  if (n == 0 || n > MAX_PATH + 1) return "C:\\Windows\\Temp\\";
  return WithSeparator(ToUtf8(std::wstring_view(buffer, n)));
}

std::string PrivateDirectory() {
  // The user's temporary directory is the user's own already; the folder inside is closed to
  // everybody else as well, and must be a real directory, not a link placed there.
  const std::string dir = TempDirectory() + "MorvaleSaver";
  const DWORD error = CreatePrivateDirectory(dir);
  // An existing folder is accepted, then checked below, and its access list is left as it was.
  if (error != 0 && error != ERROR_ALREADY_EXISTS) Fail("cannot create the private directory", dir, error);
  const DWORD attributes = AttributesOf(dir);
  // The link check comes first, because a junction also carries the directory attribute.
  if (IsLink(attributes))
    throw std::runtime_error("refusing the private directory " + dir + ": it is a symbolic link");
  if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY))
    throw std::runtime_error("refusing the private directory " + dir + ": it is not a directory");
  return WithSeparator(dir);
}

std::string SettingsDirectory() {
  // The user's roaming application data (%APPDATA%): the Windows directory, where such files
  // once went, is not writable for a normal user.
  std::string dir;
  // APPDATA is tried first, then the known-folder lookup; CoTaskMemFree accepts the null left by a
  // failed lookup.
  if (const wchar_t* appData = _wgetenv(L"APPDATA"); appData && *appData) {
    dir = ToUtf8(appData);
  } else {
    PWSTR folder = nullptr;
    if (SUCCEEDED(SHGetKnownFolderPath(FOLDERID_RoamingAppData, 0, nullptr, &folder)) && folder)
      dir = ToUtf8(folder);
    CoTaskMemFree(folder);
  }
  if (dir.empty()) dir = TempDirectory();
  // Nothing is created here, and the path ends without a separator.
  return WithSeparator(dir) + "MorvaleSaver";
}

bool DeleteTree(const std::string& path) {
  const DWORD attributes = AttributesOf(path);
  // A missing path counts as deleted; any other failure to examine it throws.
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    const DWORD error = GetLastError();
    if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) return true;
    Fail("cannot examine", path, error);
  }
  // Only a link at the top is refused; links found inside are removed as entries, their targets
  // untouched.
  if (IsLink(attributes)) throw std::runtime_error("refusing to delete " + path + ": it is a symbolic link");
  const std::wstring wide = ToWide(path);
  if (!(attributes & FILE_ATTRIBUTE_DIRECTORY)) return RemoveEntry(wide, attributes);
  bool ok = EmptyDirectory(wide);
  if (!RemoveDirectoryW(wide.c_str())) ok = false;
  // False when anything could not be removed, though everything else has still been tried.
  return ok;
}

}  // namespace morvale
