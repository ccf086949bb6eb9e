#pragma once
// The 128 transition styles: number, name, family and frame rule, as one table.
#include <array>
#include <cstdint>

#include "raster/PixelFormat.h"
#include "stage/FrameState.h"

namespace morvale {

using TShowStyle = std::uint8_t;
constexpr int kStyleCount = 128;

// How the completion step of a frame finishes what the style's rule drew.
enum class StyleFamily {
  Instant,    // style 0: the renderer itself
  Rectangle,  // copies S of the target onto D of the screen (the last piece)
  Region,     // copies the whole target clipped to the frame region
  Pixel,      // nothing: the rule works on the screen's pixels itself
};

// The parameters a family's rule reads for one style (kinds, directions, ...); their meaning
// belongs to the family.
using StyleParams = std::array<int, 4>;
using FrameRule = void (*)(FrameState& frame, const StyleParams& params);
// A pixel rule's frame written as display words (see Window::OpenDisplayPixels) from the old
// and target bitmaps, every pixel exactly as the frame rule writes it on the screen.
using DisplayRule = void (*)(const XrgbPixels& display, const Bitmap& old, const Bitmap& target,
                             int progress, const StyleParams& params);

// The words the families' parameter builders share. "Low" is the left or top edge, "High" the
// right or bottom edge.
enum class Axis : int { Horizontal, Vertical };
enum class Edge : int { Low, High };

// One row of the catalogue; the row's index is its style number.
struct StyleEntry {
  int number;
  const char* name;
  StyleFamily family;
  FrameRule rule;
  StyleParams params;
  DisplayRule displayRule = nullptr;  // a pixel style that can draw on display pixels
};

// Throws std::out_of_range above 127.
const StyleEntry& StyleAt(int number);

}  // namespace morvale
