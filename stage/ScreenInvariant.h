#pragma once
// What the stage's screen bitmap must hold after a frame rendered into it, checked pixel by pixel
// in debug builds (the sanitizer build runs every unit test with it): the old picture outside the
// area the frame says may differ, and where a region style names its region, the target inside
// it. A frame that breaks this paints stale pixels on the next one's changed-pixels path.
#include <optional>
#include <string>

#include "raster/Bitmap.h"
#include "stage/FrameRenderer.h"

namespace morvale {

// The first pixel that breaks it, described; nothing when the screen holds what it should (or
// the bitmaps differ in size, when nothing is claimed).
std::optional<std::string> FindScreenFault(const Bitmap& screen, const Bitmap& old,
                                           const Bitmap& target, const ChangedArea& changed);

// Checks after every frame in debug builds; a fault ends the program with its description.
#ifdef NDEBUG
inline constexpr bool kCheckStageInvariants = false;
#else
inline constexpr bool kCheckStageInvariants = true;
#endif

}  // namespace morvale
