#pragma once
// Large bitmaps asked for transparent huge pages where the system offers them on request
// (/sys/kernel/mm/transparent_hugepage/enabled set to "madvise"): one page fault per 2 MiB.
// Each program calls it once at start; where the system does not offer them it does nothing.

namespace morvale {

void AdviseHugePagesForLargeBitmaps();

}  // namespace morvale
