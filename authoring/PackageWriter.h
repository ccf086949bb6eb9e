#pragma once
// The screen saver written from a build plan: a copy of the player (or nothing, for a bare
// package), the stored files in the package's order, the manifest and the trailer. It goes to
// a ".part" file beside the output and takes the output's name only when whole, so a failure
// or a cancel leaves no half-written screen saver and the old one, if any, untouched.
#include <atomic>
#include <cstdint>
#include <functional>
#include <string>

#include "authoring/BuildPlan.h"

namespace morvale::pack {

struct PackageTarget {
  std::string outPath;
  std::string playerPath;  // "": the package alone (a bare package)
};

// Bytes written so far of all there is to write.
using WriteProgress = std::function<void(std::int64_t done, std::int64_t total)>;

// plan.findings.errors must be empty. Throws std::runtime_error naming the file at fault;
// cancel (when given) is looked at between pieces of a few megabytes, and BuildCancelled thrown
// once it is set: nothing is left at the output or beside it.
void WritePackage(const BuildPlan& plan, const PackageTarget& target, const WriteProgress& progress = {},
                  const std::atomic<bool>* cancel = nullptr);

}  // namespace morvale::pack
