#include "package/WorkDirectory.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "platform/FileSystem.h"

namespace morvale {

std::string WorkDirectoryPath() { return PrivateDirectory() + std::string(kWorkDirectoryName); }

std::string PrepareWorkDirectory(const std::string& path) {
  DeleteTree(path);  // throws for a link or a directory of another user
  // mkdir fails when anything is left at the path, so no stale file survives into this show.
  if (::mkdir(path.c_str(), 0700) != 0)
    throw std::runtime_error("cannot create the work directory " + path + ": " +
                             std::strerror(errno));
  for (const char* sub : {"musics", "background", "splash", "pictures"}) {
    const std::string dir = path + "/" + sub;
    if (::mkdir(dir.c_str(), 0700) != 0)
      throw std::runtime_error("cannot create " + dir + ": " + std::strerror(errno));
  }
  return path;
}

bool DeleteWorkDirectory(const std::string& path) { return DeleteTree(path); }

}  // namespace morvale
