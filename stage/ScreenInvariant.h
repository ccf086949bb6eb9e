#pragma once
// What the stage's bitmaps must hold by its damage model (stage/SlideStage.h), checked pixel by
// pixel in debug builds (the sanitizer build runs every unit test with it). A frame or paint that
// breaks it would put stale pixels on the window on the changed-pixels paths.
#include <optional>
#include <string>

#include "raster/Bitmap.h"
#include "stage/Damage.h"

namespace morvale {

// The screen holds the old picture outside `differs`, and the target inside it where it says so.
// The first pixel that breaks it, described (the bitmap called `name`); nothing when the screen
// holds what it should (or the bitmaps differ in size, when nothing is claimed).
std::optional<std::string> FindScreenFault(const Bitmap& screen, const Bitmap& old,
                                           const Bitmap& target, const Damage& differs,
                                           const char* name = "the screen");

// The buffer holds the screen outside `bufferLags` and `windowUnpainted`; nothing is claimed for
// bitmaps of different sizes.
std::optional<std::string> FindBufferFault(const Bitmap& buffer, const Bitmap& screen,
                                           const Damage& bufferLags, const Damage& windowUnpainted);

// Checks after every frame and paint in debug builds; a fault ends the program with its
// description.
#ifdef NDEBUG
inline constexpr bool kCheckStageInvariants = false;
#else
inline constexpr bool kCheckStageInvariants = true;
#endif

}  // namespace morvale
