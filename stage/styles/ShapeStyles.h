#pragma once
// Region styles made of one or a few geometric shapes: curved, circular and diagonal reveals,
// sweeps, the starburst and the triangular shred.
#include "raster/Region.h"
#include "stage/StyleCatalogue.h"

namespace morvale {

// The triangle through three points, filled by the winding rule.
Region TriangleRegion(int x1, int y1, int x2, int y2, int x3, int y3);

// A rounded rectangle whose rounded end sweeps across the screen at twice the progress length.
// params: {horizontal travel, vertical travel, corner ellipse width, corner ellipse height}.
// Travel: 0 none (the rectangle spans the side with 5 pixels to spare), 1 from the left (top),
// 2 from the right (bottom). Ellipse sizes: 0 for twice the width, 1 for twice the height.
void CurvedRule(FrameState& frame, const StyleParams& params);
// An almost elliptic shape that grows from the centre.
void CircularOutRule(FrameState& frame, const StyleParams& params);
// Everything outside an almost elliptic shape that shrinks to the centre.
void CircularInRule(FrameState& frame, const StyleParams& params);
// A triangle at a corner whose legs grow to twice the progress lengths.
// params: {from the right (1) or the left (0), from the bottom (1) or the top (0)}.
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
