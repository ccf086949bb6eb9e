#include "backends/posix/HugePages.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>

#include "raster/PixelMemory.h"

namespace morvale {
namespace {

void AdviseHugePages(void* block, std::size_t bytes) {
#ifdef MADV_HUGEPAGE
  // madvise wants whole pages: the block's pages that lie wholly inside it.
  const std::uintptr_t page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
  const std::uintptr_t start = (reinterpret_cast<std::uintptr_t>(block) + page - 1) & ~(page - 1);
  const std::uintptr_t end = (reinterpret_cast<std::uintptr_t>(block) + bytes) & ~(page - 1);
  // Advice only: a system without transparent huge pages refuses it, and the block is as good.
  if (end > start) madvise(reinterpret_cast<void*>(start), end - start, MADV_HUGEPAGE);
#else
  (void)block;
  (void)bytes;
#endif
}

}  // namespace

void AdviseHugePagesForLargeBitmaps() { SetLargeBlockAdvice(AdviseHugePages); }

}  // namespace morvale
