#pragma once
// Region styles made of one or a few geometric shapes: curved, circular and diagonal reveals,
// sweeps, the starburst and the triangular shred.
#include "raster/Region.h"
#include "stage/StyleCatalogue.h"

namespace morvale {

// The triangle through three points, filled by the winding rule.
Region TriangleRegion(int x1, int y1, int x2, int y2, int x3, int y3);

// How the curved reveal moves along one axis: not at all (the rectangle spans the side with 5
// pixels to spare), or in from the low or the high edge.
enum class CurveTravel : int { None, FromLowEdge, FromHighEdge };
// A side of the curved reveal's corner ellipse: twice the screen's width or twice its height.
enum class CornerSize : int { TwiceWidth, TwiceHeight };

// The parameters of the catalogue rows, one builder per rule.
constexpr StyleParams Curve(CurveTravel x, CurveTravel y, CornerSize width, CornerSize height) {
  return {int(x), int(y), int(width), int(height)};
}
constexpr StyleParams FromCorner(Edge x, Edge y) { return {int(x), int(y), 0, 0}; }

// A rounded rectangle whose rounded end sweeps across the screen at twice the progress length.
// params: Curve(...).
void CurvedRule(FrameState& frame, const StyleParams& params);
// An almost elliptic shape that grows from the centre.
void CircularOutRule(FrameState& frame, const StyleParams& params);
// Everything outside an almost elliptic shape that shrinks to the centre.
void CircularInRule(FrameState& frame, const StyleParams& params);
// A triangle at a corner whose legs grow to twice the progress lengths.
// params: FromCorner(x, y).
void DiagonalRule(FrameState& frame, const StyleParams& params);
// Two triangles turning about the top-right and bottom-left corners toward the diagonal.
void SweepAnticlockwiseRule(FrameState& frame, const StyleParams& params);
// Two triangles turning about the top-left and bottom-right corners toward the diagonal.
void SweepClockwiseRule(FrameState& frame, const StyleParams& params);
// Four triangles from the centre whose outer edges run clockwise along the sides.
void StarburstRule(FrameState& frame, const StyleParams& params);
// A right triangle growing from the top-left corner of each cell of a 10 by 10 grid.
void TriangularShredRule(FrameState& frame, const StyleParams& params);

}  // namespace morvale
