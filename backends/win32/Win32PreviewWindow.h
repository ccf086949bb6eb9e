#pragma once
// The preview on Windows: a child window over the display control panel's preview area that
// shows one still picture, with its own message loop, until the control panel destroys it.
#include <cstdint>
#include <optional>

#include "raster/Bitmap.h"

namespace morvale {

// The window's client area as the rectangle (0, 0, width, height): the preview fills what the
// host shows of its window. Nothing when the handle is no window.
std::optional<Rect> WindowClientRect(std::uint64_t window);

// A child window of parent at (0, 0) with picture's size, class "MorvaleScreenSaverPreview",
// showing picture until the host destroys it, its parent goes or the host's process ends (seen
// within a quarter of a second). Disabled: clicks go on to the host. Throws std::runtime_error
// when the window cannot be made.
void RunWin32PreviewWindow(std::uint64_t parent, const Bitmap& picture);

}  // namespace morvale
