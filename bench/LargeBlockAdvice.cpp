// The benchmarks allocate bitmaps as the programs do, with the huge-page advice their backend
// installs at start; MORVALE_BENCH_SMALL_PAGES=1 leaves it out, to compare.
#include <cstdlib>
#include <cstring>

#include "backends/posix/HugePages.h"

namespace {

const bool adviceInstalled = [] {
  const char* small = std::getenv("MORVALE_BENCH_SMALL_PAGES");
  if (small && std::strcmp(small, "1") == 0) return false;
  morvale::AdviseHugePagesForLargeBitmaps();
  return true;
}();

}  // namespace
