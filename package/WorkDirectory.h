#pragma once
// The show's work directory: PrivateDirectory() + "screensavertempdirectory-" + the process
// number, with the manifest in "screensaversetup.ini" and the stored files in "musics",
// "background", "splash" and "pictures". Each show process has its own, so two shows at once
// (one per monitor under xscreensaver, or a show started while another runs) never share
// their files.
#include <string>
#include <string_view>

namespace morvale {

inline constexpr std::string_view kWorkDirectoryName = "screensavertempdirectory";
inline constexpr std::string_view kUnpackedManifestName = "screensaversetup.ini";

// PrivateDirectory() + kWorkDirectoryName + "-" + this process's number (no separator at the
// end).
std::string WorkDirectoryPath();

// Removes the work directories in PrivateDirectory() whose process is gone: a show killed
// outright (SIGKILL, power loss) cannot remove its own. Those of running processes stay.
// Returns how many went.
int RemoveStaleWorkDirectories();

// Removes a stale work directory (never following links; a link or a directory not the user's
// own is refused), then creates it afresh with mode 0700 and its four subdirectories. Throws
// std::runtime_error naming the path when that fails. Returns the path.
std::string PrepareWorkDirectory(const std::string& path);
inline std::string PrepareWorkDirectory() { return PrepareWorkDirectory(WorkDirectoryPath()); }

// Removes the work directory and everything in it at the end of the show; see DeleteTree.
bool DeleteWorkDirectory(const std::string& path);

}  // namespace morvale
