// Treats arbitrary bytes as a screen saver's file: reads the trailer and manifest, lays out the
// stored files and unpacks them into a scratch work directory. Damage must give PackageError,
// never a crash, a huge allocation or a file outside the work directory.
#include <fcntl.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "package/PackageReader.h"
#include "package/Unpacker.h"
#include "platform/FileSystem.h"

namespace {

struct Scratch {
  std::string dir;
  Scratch() {
    std::string pattern = "/tmp/morvale-fuzz-XXXXXX";
    if (::mkdtemp(pattern.data())) dir = pattern;
  }
  ~Scratch() { morvale::DeleteTree(dir); }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Scratch scratch;
  if (scratch.dir.empty()) return 0;
  const std::string file = scratch.dir + "/input.scr";
  int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  if (fd < 0) return 0;
  const bool written = ::write(fd, data, size) == static_cast<ssize_t>(size);
  ::close(fd);
  if (!written) return 0;
  try {
    morvale::PackageReader reader(file);
    morvale::ReadCustomizeContent(reader);
    morvale::UnpackForShow(file, scratch.dir + "/work");
  } catch (const morvale::PackageError&) {
  }
  return 0;
}
