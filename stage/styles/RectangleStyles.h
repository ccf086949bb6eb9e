#pragma once
// Styles 1..57: the new image comes in as one to four rectangle copies (expand, slide, reveal,
// magnify, two pieces, unroll, build-up, closing frame, quarters). Each rule copies its pieces
// but the last and leaves D and S on the last piece, which the frame's completion step copies.
#include "raster/Bitmap.h"
#include "stage/StyleCatalogue.h"

namespace morvale {

// One interval along an axis, end exclusive.
struct AxisSpan {
  int start = 0, end = 0;
  friend constexpr bool operator==(const AxisSpan&, const AxisSpan&) = default;
};

// How a single-rectangle style places D and S along one axis. "Low" is the left or top edge,
// "High" the right or bottom edge.
enum class AxisRule : int {
  Whole,
  SqueezeAtHighEdge,  // the whole image compressed into a strip growing from the high edge
  SqueezeAtLowEdge,
  SqueezeAtMiddle,
  SlideFromHighEdge,  // an unscaled copy moving in from beyond the high edge
  SlideFromLowEdge,
  RevealAtLowEdge,  // the image uncovered in place
  RevealAtHighEdge,
  RevealAtMiddle,
  MagnifyToLowEdge,  // a part of the image enlarged, shrinking to natural size at the end
  MagnifyToHighEdge,
  MagnifyToMiddle,
};

struct AxisPlacement {
  AxisSpan dest, source;
  friend constexpr bool operator==(const AxisPlacement&, const AxisPlacement&) = default;
};

// D and S along an axis of length `length` whose progress length is `progress`.
AxisPlacement PlaceOnAxis(AxisRule rule, int length, int progress);

enum class TwoPieceKind : int { Reveal, Expand };

// The parameters of the catalogue rows, one builder per rule.
constexpr StyleParams AxisRules(AxisRule x, AxisRule y) { return {int(x), int(y), 0, 0}; }
constexpr StyleParams TwoPieces(Axis axis, TwoPieceKind kind) { return {int(axis), int(kind), 0, 0}; }
constexpr StyleParams AlongAxis(Axis axis, Edge edge) { return {int(axis), int(edge), 0, 0}; }

// params: AxisRules(x, y).
void SingleRectangleRule(FrameState& frame, const StyleParams& params);
// params: TwoPieces(axis, kind). Styles 12, 13, 29, 30.
void TwoPieceRule(FrameState& frame, const StyleParams& params);
// params: AlongAxis(axis, edge the unrolled part grows from). Styles 14, 15, 31, 32.
void UnrollRule(FrameState& frame, const StyleParams& params);
// params: AlongAxis(axis, edge the finished part grows from). Styles 16, 17, 33, 34.
void BuildUpRule(FrameState& frame, const StyleParams& params);
// Style 54: the new image closes in from all four sides.
void ClosingFrameRule(FrameState& frame, const StyleParams& params);
// Styles 55, 56, 57: the four quarters revealed, expanded or slid in towards the middle.
void QuartersRevealRule(FrameState& frame, const StyleParams& params);
void QuartersExpandRule(FrameState& frame, const StyleParams& params);
void QuartersSlideRule(FrameState& frame, const StyleParams& params);

// The width of the roll band of an unroll style on an axis of length `length` at progress
// length `progress`.
int UnrollBandWidth(int length, int progress);

// Stretch copy of sourceRect (cut to the source bitmap) onto destRect, mirrored along x and/or
// y. As the roll has always been drawn, a mirrored axis runs from the old far edge + 1 back to
// the old near edge - 1, so the copy covers two lines more than destRect along it. Returns the
// rectangle it covered (empty when nothing was drawn).
Rect CopyRectMirrored(Bitmap& dest, Rect destRect, const Bitmap& source, Rect sourceRect,
                      bool mirrorX, bool mirrorY);

}  // namespace morvale
