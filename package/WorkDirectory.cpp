#include "package/WorkDirectory.h"

#include <cstdio>
#include <stdexcept>

#include "platform/FileSystem.h"

namespace morvale {
namespace {

// The process number in a work directory's name, or 0 when the name is not one.
long OwnerOf(std::string_view name) {
  const std::size_t prefix = kWorkDirectoryName.size() + 1;
  if (name.size() <= prefix || name.substr(0, kWorkDirectoryName.size()) != kWorkDirectoryName ||
      name[kWorkDirectoryName.size()] != '-' || name.size() - prefix > 9)
    return 0;
  long id = 0;
  for (char c : name.substr(prefix)) {
    if (c < '0' || c > '9') return 0;
    id = id * 10 + (c - '0');
  }
  return id;
}

}  // namespace

std::string WorkDirectoryPath() {
  return PrivateDirectory() + std::string(kWorkDirectoryName) + "-" +
         std::to_string(CurrentProcessId());
}

int RemoveStaleWorkDirectories() {
  const std::string parent = PrivateDirectory();
  int removed = 0;
  for (const std::string& name : DirectoryEntries(parent)) {
    const long owner = OwnerOf(name);
    if (owner <= 0 || owner == CurrentProcessId() || ProcessIsRunning(owner)) continue;
    try {
      if (DeleteTree(parent + name)) ++removed;
    } catch (const std::runtime_error& e) {
      std::fprintf(stderr, "morvalesaver: %s\n", e.what());  // a link planted there stays
    }
  }
  return removed;
}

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
