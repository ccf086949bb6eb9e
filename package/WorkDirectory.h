#pragma once
// The show's work directory: PrivateDirectory() + "screensavertempdirectory", with the manifest
// in "screensaversetup.ini" and the stored files in "musics", "background", "splash" and
// "pictures".
#include <string>
#include <string_view>

namespace morvale {

inline constexpr std::string_view kWorkDirectoryName = "screensavertempdirectory";
inline constexpr std::string_view kUnpackedManifestName = "screensaversetup.ini";

// PrivateDirectory() + kWorkDirectoryName (no separator at the end).
std::string WorkDirectoryPath();

// Removes a stale work directory (never following links; a link or a directory not the user's
// own is refused), then creates it afresh with mode 0700 and its four subdirectories. Throws
// std::runtime_error naming the path when that fails. Returns the path.
std::string PrepareWorkDirectory(const std::string& path);
inline std::string PrepareWorkDirectory() { return PrepareWorkDirectory(WorkDirectoryPath()); }

// Removes the work directory and everything in it at the end of the show; see DeleteTree.
bool DeleteWorkDirectory(const std::string& path);

}  // namespace morvale
