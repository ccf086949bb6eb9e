/*
 * Sets frame.region, the part of the screen that shows the target image, for the shape styles.
 * Each rule takes corner points or rectangle edges from W, H and the progress lengths pw and ph.
 * It then builds the shapes through Region, joining several with union or xor.
 */
#include "stage/styles/ShapeStyles.h"

#include <array>
#include <vector>

#include "platform/Arith.h"

namespace morvale {

Region TriangleRegion(int x1, int y1, int x2, int y2, int x3, int y3) {
  // The first point is repeated to close the outline.
  const std::array<Point, 4> points = {{{x1, y1}, {x2, y2}, {x3, y3}, {x1, y1}}};
  return Region::FromPolygon(points);
}

namespace {

// The start and end of the curved rectangle on one axis, for a side of `side` pixels and a
// progress length of `progress`.
struct Span {
  int from, to;
};

// Example with side 100 and progress 30: travel 1 gives {-200, 60}, so the leading edge moves at
// twice the progress. Travel 2 gives {40, 300}, coming in from the high edge. Any other value
// spans the side with 5 pixels to spare.
Span CurvedSpan(int travel, int side, int progress) {
  switch (travel) {
    case 1:
      return {-2 * side, 2 * progress};
    case 2:
      return {side - 2 * progress, 3 * side};
    default:
      return {-5, side + 5};
  }
}

int EllipseSize(int which, const FrameState& frame) { return which == 0 ? 2 * frame.W : 2 * frame.H; }

// Unites the triangles in the order given; the first becomes the region.
template <std::size_t N>
Region UnionOf(const std::array<Region, N>& triangles) {
  // N must be at least 1.
  Region result = triangles[0];
  for (std::size_t i = 1; i < N; ++i) {
    Region::Combine(result, result, triangles[i], Region::Mode::Union);
  }
  return result;
}

}  // namespace

void CurvedRule(FrameState& frame, const StyleParams& params) {
  const Span x = CurvedSpan(params[0], frame.W, frame.pw);
  const Span y = CurvedSpan(params[1], frame.H, frame.ph);
  frame.region = Region::FromRoundRect(x.from, y.from, x.to, y.to, EllipseSize(params[2], frame),
                                       EllipseSize(params[3], frame));
}

void CircularOutRule(FrameState& frame, const StyleParams&) {
  const int W = frame.W, H = frame.H, pw = frame.pw, ph = frame.ph;
  // A 2pw by 2ph rectangle around the centre, with a corner ellipse of 9/5 pw by 9/5 ph. With W =
  // 640 and pw = 100, x runs over {220, 420} and the corner is 180 wide.
  frame.region = Region::FromRoundRect(W / 2 - pw, H / 2 - ph, W / 2 + pw, H / 2 + ph,
                                       9 * pw / 5, 9 * ph / 5);
}

void CircularInRule(FrameState& frame, const StyleParams&) {
  const int W = frame.W, H = frame.H, pw = frame.pw, ph = frame.ph;
  const Region client = Region::FromRect(0, 0, W, H);
  // Centred, the shape spans twice the screen at pw = 0 and shrinks to nothing at pw = W. The xor
  // with the screen rectangle keeps the part of the screen outside it.
  Region shape = Region::FromRoundRect(pw - W / 2, ph - H / 2, 3 * W / 2 - pw, 3 * H / 2 - ph,
                                       9 * (W - pw) / 5, 9 * (H - ph) / 5);
  Region::Combine(shape, client, shape, Region::Mode::Xor);
  frame.region = std::move(shape);
}

void DiagonalRule(FrameState& frame, const StyleParams& params) {
  const bool right = params[0] != 0, bottom = params[1] != 0;
  const int cx = right ? frame.W : 0, cy = bottom ? frame.H : 0;
  // The legs point into the screen from the chosen corner; at the right edge the x leg is -2pw.
  const int legX = right ? -2 * frame.pw : 2 * frame.pw;
  const int legY = bottom ? -2 * frame.ph : 2 * frame.ph;
  frame.region = TriangleRegion(cx, cy, cx + legX, cy, cx, cy + legY);
}

void SweepAnticlockwiseRule(FrameState& frame, const StyleParams&) {
  const int W = frame.W, H = frame.H, pw = frame.pw;
  frame.region = UnionOf<2>({TriangleRegion(0, H, 0, 0, pw, H),  //
                             TriangleRegion(W, H, W, 0, W - pw, 0)});
}

void SweepClockwiseRule(FrameState& frame, const StyleParams&) {
  const int W = frame.W, H = frame.H, ph = frame.ph;
  frame.region = UnionOf<2>({TriangleRegion(W, 0, 0, 0, W, ph),  //
                             TriangleRegion(W, H, 0, H, 0, H - ph)});
}

void StarburstRule(FrameState& frame, const StyleParams&) {
  const int W = frame.W, H = frame.H, pw = frame.pw, ph = frame.ph;
  const int cx = W / 2, cy = H / 2;
  frame.region = UnionOf<4>({TriangleRegion(cx, cy, 0, H, 0, H - ph),
                             TriangleRegion(0, 0, pw, 0, cx, cy),
                             TriangleRegion(W - pw, H, cx, cy, W, H),
                             TriangleRegion(cx, cy, W, 0, W, ph)});
}

void TriangularShredRule(FrameState& frame, const StyleParams&) {
  const int W = frame.W, H = frame.H;
  const int t = frame.pw / 5;
  // th scales t by H/W so each triangle keeps the screen's proportions. With W = 640, H = 480 and
  // pw = 320, t = 64 and th = 48, which is one full grid cell.
  const int th = MulDiv(t, H, W);
  // Each grid row is united on its own first: merging into one small region and then ten
  // row regions costs far less than growing one region a hundred times.
  Region result;
  for (int i = 0; i <= 9; ++i) {
    const int cy = i * H / 10;
    Region row;
    for (int j = 0; j <= 9; ++j) {
      const int cx = j * W / 10;
      Region::Combine(row, row, TriangleRegion(cx, cy, cx + t, cy, cx, cy + th),
                      Region::Mode::Union);
    }
    Region::Combine(result, result, row, Region::Mode::Union);
  }
  frame.region = std::move(result);
}

}  // namespace morvale
