#pragma once
// File-system services: the temporary, private and settings directories, file-name tests, and
// removing a directory tree without following symbolic links.
#include <cstddef>
#include <string>
#include <string_view>

namespace morvale {

// The platform's temporary directory: $TMPDIR, else /tmp. Always ends with "/".
std::string TempDirectory();

// A directory of the user's own for the show's work directory: $XDG_RUNTIME_DIR, else
// TempDirectory() + "morvalesaver-UID", created with mode 0700. A private directory that is a
// symbolic link, not a directory, not the user's own or open to others is refused with
// std::runtime_error. Always ends with "/".
std::string PrivateDirectory();

// Where the user settings files live: $XDG_CONFIG_HOME/morvalesaver, else
// $HOME/.config/morvalesaver. No separator at the end. Not created here.
std::string SettingsDirectory();
// Creates the settings directory (and its parents) when missing; returns its path.
std::string EnsureSettingsDirectory();

// The file name without its directory and without its last extension ("/a/my.show.scr" gives
// "my.show"; a name without a dot stays whole).
std::string BaseName(std::string_view path);
// The last extension with its dot, or "" ("/a/b.c/d" gives "").
std::string FileExtension(std::string_view path);
// Decoder choice: ".jpg"/".jpeg" and ".gif", compared in lower case.
bool IsJpegFileName(std::string_view path);
bool IsGifFileName(std::string_view path);

// Writes all of data to fd, going on after short writes; throws std::runtime_error naming path.
void WriteAll(int fd, const char* data, std::size_t size, const std::string& path);
// Creates (or replaces) path with mode 0600 and writes data into it; a link at path is not
// followed. Throws std::runtime_error naming path.
void WriteNewFile(const std::string& path, std::string_view data);

bool FileExists(const std::string& path);
bool DirectoryExists(const std::string& path);  // a link to a directory does not count

// Removes path and everything in it. Links inside are removed, never followed. A path that does
// not exist is fine. A path that is a symbolic link or not owned by the user is refused with
// std::runtime_error naming it. Returns false when something inside could not be removed.
bool DeleteTree(const std::string& path);

}  // namespace morvale
