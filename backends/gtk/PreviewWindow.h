#pragma once
// The preview in a host's X11 window: its size, and a child window showing one still picture.
#include <cstdint>
#include <optional>

#include "raster/Bitmap.h"

namespace morvale {

// The X window as the rectangle (0, 0, width, height); nothing without a display or when there
// is no such window.
std::optional<Rect> X11WindowRect(std::uint64_t window);

// A child window of parent at (0, 0) with picture's size, showing picture, until the host
// destroys it (or its parent). Takes no input. Throws std::runtime_error when the window
// cannot be made.
void RunX11PreviewWindow(std::uint64_t parent, const Bitmap& picture);

}  // namespace morvale
