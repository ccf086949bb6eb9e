#include "package/WorkDirectory.h"

#include "platform/FileSystem.h"

namespace morvale {

std::string WorkDirectoryPath() { return PrivateDirectory() + std::string(kWorkDirectoryName); }

std::string PrepareWorkDirectory(const std::string& path) {
  DeleteTree(path);  // throws for a link or a directory of another user
  // Making it fails when anything is left at the path, so no stale file survives into this
  // show.
  MakePrivateDirectory(path);
  for (const char* sub : {"musics", "background", "splash", "pictures"})
    MakePrivateDirectory(path + "/" + sub);
  return path;
}

bool DeleteWorkDirectory(const std::string& path) { return DeleteTree(path); }

}  // namespace morvale
