#pragma once
// Region styles made of many small rectangles: bars and criss-cross, uneven shreds, speckle and
// random squares. The builders only build the frame region; the frame renderer copies the new
// image through it.
#include <optional>

#include "raster/Region.h"
#include "stage/StyleCatalogue.h"

namespace morvale {

// Bands 5 pixels wide that grow from the sides (horizontal kind) or from the top and bottom
// (vertical kind) up to reach A and B. Kinds: 0 none, 1 from the right (bottom), 2 from the
// left (top), 3 alternating from both, 4 first bands from the left (top) then the others from
// the right (bottom), 5 the other way round. Q is the snap margin. None when no band was made.
std::optional<Region> BarsRegion(int A, int B, int W, int H, int Q, int horizontalKind,
                                 int verticalKind);

// Bands with a ragged edge (random jitter up to a seventh of the side). Kinds: 0 none, 1 from
// the right (bottom), 2 from the left (top), 3 out from the middle line, 4 or more in from both
// sides. Draws two random numbers per jitter.
std::optional<Region> ShredRegion(int A, int B, int W, int H, int horizontalKind,
                                  int verticalKind);

// A solid front preceded by random speckles, denser near the front. Kinds: 0 none, 1 from the
// right (bottom), any other from the left (top). Draws one random number per speckle cell.
std::optional<Region> SpeckleRegion(int A, int B, int W, int H, int horizontalKind,
                                    int verticalKind);

// Overlapping squares on a grid, each chosen with a chance of P percent. None when no square
// was chosen.
std::optional<Region> SquaresRegion(int W, int H, int P);

// Where the bands of one direction come from: the kinds of BarsRegion.
enum class BarsFrom : int {
  None,
  HighEdge,
  LowEdge,
  BothEdgesAlternating,
  LowThenHighEdge,  // the first bands from the low edge, the others from the high edge
  HighThenLowEdge,
};
// How far the bands reach, in progress lengths.
enum class BarsLength : int { Single = 1, Double = 2 };
enum class BarsSnap : int { Off, On };
// Where the shreds of one direction come from: the kinds of ShredRegion.
enum class ShredFrom : int { None, HighEdge, LowEdge, OutFromMiddle, InFromBothEdges };
// Where the speckles of one direction come from: the kinds of SpeckleRegion.
enum class SpeckleFrom : int { None, HighEdge, LowEdge };

// The parameters of the catalogue rows, one builder per rule.
constexpr StyleParams Bars(BarsLength reach, BarsSnap snap, BarsFrom horizontal, BarsFrom vertical) {
  return {int(reach), int(snap), int(horizontal), int(vertical)};
}
constexpr StyleParams Shreds(ShredFrom horizontal, ShredFrom vertical) { return {int(horizontal), int(vertical), 0, 0}; }
constexpr StyleParams Speckles(SpeckleFrom horizontal, SpeckleFrom vertical) {
  return {int(horizontal), int(vertical), 0, 0};
}

// Frame rules of the catalogue.
// params: Bars(...); a direction from nowhere gets a reach of 0.
void BarsRule(FrameState& frame, const StyleParams& params);
// Bars from the bottom right and from the top left at once; the frame shows where both are.
// params: Bars(...), of which the reach and the snap count.
void CrissCrossCornersRule(FrameState& frame, const StyleParams& params);
// params: Shreds(horizontal, vertical); reaches pw and ph.
void ShredRule(FrameState& frame, const StyleParams& params);
// params: Speckles(horizontal, vertical); reaches pw and ph.
void SpeckleRule(FrameState& frame, const StyleParams& params);
void SquaresRule(FrameState& frame, const StyleParams& params);

}  // namespace morvale
