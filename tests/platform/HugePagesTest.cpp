// On Linux, a large bitmap made after the program asked for the advice lies on huge pages once
// it is filled, where the system offers them on request.
#ifdef __linux__
#include <cstdint>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "backends/posix/HugePages.h"
#include "raster/Bitmap.h"
#include "raster/PixelMemory.h"

namespace morvale {
namespace {

std::string FileText(const char* path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// A counter of /proc/vmstat, 0 when absent.
long long VmStat(const std::string& name) {
  std::istringstream in(FileText("/proc/vmstat"));
  std::string key;
  long long value = 0;
  while (in >> key >> value)
    if (key == name) return value;
  return 0;
}

// The kibibytes on huge pages of the mapping that holds `address`, from /proc/self/smaps.
long long HugeKibAt(const void* address) {
  std::istringstream in(FileText("/proc/self/smaps"));
  const auto at = reinterpret_cast<std::uintptr_t>(address);
  bool inside = false;
  std::string line;
  while (std::getline(in, line)) {
    std::uintptr_t from = 0, to = 0;
    char dash = 0;
    std::istringstream range(line);
    if (range >> std::hex >> from >> dash >> to && dash == '-') {
      inside = from <= at && at < to;
    } else if (inside && line.rfind("AnonHugePages:", 0) == 0) {
      return std::stoll(line.substr(14));
    }
  }
  return -1;
}

TEST(HugePages, ALargeBitmapIsOnHugePagesOnceFilled) {
  if (FileText("/sys/kernel/mm/transparent_hugepage/enabled").find("[never]") != std::string::npos ||
      FileText("/sys/kernel/mm/transparent_hugepage/enabled").empty())
    GTEST_SKIP() << "this system offers no transparent huge pages";
  AdviseHugePagesForLargeBitmaps();
  const long long fallbacksBefore = VmStat("thp_fault_fallback");
  Bitmap bitmap(3840, 2160);
  std::memset(bitmap.Row(0), 0x5a, bitmap.Stride() * 2160);
  if (VmStat("thp_fault_fallback") > fallbacksBefore)
    GTEST_SKIP() << "the system had no huge page free for this test";
  EXPECT_GT(HugeKibAt(bitmap.Row(1000)), 0);
  SetLargeBlockAdvice(nullptr);
}

}  // namespace
}  // namespace morvale
#endif
