/*
 * Works out the rectangles D and S for the rectangle styles: the screen area each frame fills, and
 * the part of the target image stretched into it at the frame's progress. The single-rectangle
 * rule joins two independent per-axis placements from PlaceOnAxis. The two-piece, unroll and
 * build-up rules go through AxisView, so one body serves both directions. The closing-frame and
 * quarter rules build four pieces from a, b, hw and hh. Rules with several pieces pass them
 * through DrawPieces, and the unroll rule also draws its mirrored band itself through
 * CopyRectMirrored.
 */
#include "stage/styles/RectangleStyles.h"

#include <algorithm>
#include <array>

#include "raster/ClipSpans.h"
#include "raster/Raster.h"

namespace morvale {

// Gives where the piece lands along the axis (dest) and which part of the image it shows (source),
// for L = length at progress l. Example with L = 100 and l = 40: SqueezeAtHighEdge gives dest {60,
// 100} from the whole image. SlideFromHighEdge gives dest {60, 160}, so only its first 40 pixels
// are on screen. MagnifyToLowEdge gives dest {0, 160} from source {0, 40}, a fourfold stretch that
// falls to 1:1 at l = L.
AxisPlacement PlaceOnAxis(AxisRule rule, int length, int progress) {
  const int L = length, l = progress;
  const AxisSpan whole{0, L};
  const AxisSpan middle{(L - l) / 2, (L + l) / 2};
  switch (rule) {
    case AxisRule::Whole: return {whole, whole};
    case AxisRule::SqueezeAtHighEdge: return {{L - l, L}, whole};
    case AxisRule::SqueezeAtLowEdge: return {{0, l}, whole};
    case AxisRule::SqueezeAtMiddle: return {middle, whole};
    case AxisRule::SlideFromHighEdge: return {{L - l, 2 * L - l}, whole};
    case AxisRule::SlideFromLowEdge: return {{l - L, l}, whole};
    case AxisRule::RevealAtLowEdge: return {{0, l}, {0, l}};
    case AxisRule::RevealAtHighEdge: return {{L - l, L}, {L - l, L}};
    case AxisRule::RevealAtMiddle: return {middle, middle};
    case AxisRule::MagnifyToLowEdge: return {{0, 2 * L - l}, {0, l}};
    case AxisRule::MagnifyToHighEdge: return {{l - L, L}, {L - l, L}};
    case AxisRule::MagnifyToMiddle: return {{l - L, 2 * L - l}, middle};
  }
  // Reached only for a value outside the enum, which falls back to the full-screen copy.
  return {whole, whole};
}

namespace {

struct Piece {
  Rect D, S;
};

// Copies every piece but the last at once and leaves D and S on the last one.
template <std::size_t N>
void DrawPieces(FrameState& frame, const std::array<Piece, N>& pieces) {
  // N must be at least 1. The earlier pieces are copied here because the frame holds only one D
  // and S at a time.
  for (std::size_t i = 0; i + 1 < N; ++i) {
    frame.D = pieces[i].D;
    frame.S = pieces[i].S;
    frame.CopyPiece();
  }
  frame.D = pieces[N - 1].D;
  frame.S = pieces[N - 1].S;
}

// The lengths of a frame along one axis, so the two-piece, unroll and build-up rules are
// written once for both directions.
struct AxisView {
  Axis axis;
  int length;    // W or H
  int progress;  // pw or ph
  int half;      // hw or hh
  int halfProgress;  // a or b
  int across;    // the length of the other axis

  // The rectangle that spans `span` along this axis and the whole of the other.
  Rect Band(AxisSpan span) const {
    return axis == Axis::Horizontal ? Rect{span.start, 0, span.end, across}
                                    : Rect{0, span.start, across, span.end};
  }
};

AxisView ViewAlong(const FrameState& frame, Axis axis) {
  if (axis == Axis::Horizontal) return {axis, frame.W, frame.pw, frame.hw, frame.a, frame.H};
  return {axis, frame.H, frame.ph, frame.hh, frame.b, frame.W};
}

}  // namespace

void SingleRectangleRule(FrameState& frame, const StyleParams& params) {
  const AxisPlacement x = PlaceOnAxis(AxisRule(params[0]), frame.W, frame.pw);
  const AxisPlacement y = PlaceOnAxis(AxisRule(params[1]), frame.H, frame.ph);
  frame.D = {x.dest.start, y.dest.start, x.dest.end, y.dest.end};
  frame.S = {x.source.start, y.source.start, x.source.end, y.source.end};
}

void TwoPieceRule(FrameState& frame, const StyleParams& params) {
  const AxisView v = ViewAlong(frame, Axis(params[0]));
  const int L = v.length, h = v.halfProgress;
  // Both pieces grow from their own edge to h + 1 pixels; with L = 100 and h = 20, near is {0, 21}
  // and far is {79, 100}.
  const AxisSpan nearDest{0, h + 1}, farDest{L - h - 1, L};
  // Reveal shows the image in place. Expand stretches the image's two parts, split at v.half, into
  // the pieces; with half = 50, near takes {0, 51} and far takes {50, 100}.
  if (TwoPieceKind(params[1]) == TwoPieceKind::Reveal) {
    DrawPieces<2>(frame, {{{v.Band(nearDest), v.Band(nearDest)},
                           {v.Band(farDest), v.Band(farDest)}}});
  } else {
    DrawPieces<2>(frame, {{{v.Band(nearDest), v.Band({0, v.half + 1})},
                           {v.Band(farDest), v.Band({v.half, L})}}});
  }
}

// The band ramps up over the first fifth of the axis and down over the last, so it is 0 at both
// ends. For length 100, progress 10 gives 5, progress 50 gives 10 and progress 90 gives 5.
int UnrollBandWidth(int length, int progress) {
  if (progress < length / 5) return progress / 2;
  if (length - progress < length / 5) return (length - progress) / 2;
  return length / 10;
}

void UnrollRule(FrameState& frame, const StyleParams& params) {
  const AxisView v = ViewAlong(frame, Axis(params[0]));
  const int L = v.length, l = v.progress, r = UnrollBandWidth(L, l);
  const bool fromLow = Edge(params[1]) == Edge::Low;
  // The band just beyond the unrolled part shows the next band of the image, mirrored.
  const AxisSpan roll = fromLow ? AxisSpan{l, l + r} : AxisSpan{L - l - r, L - l};
  // Example from the low edge, with L = 100 and l = 50: r = 10, roll is {50, 60} showing next {60,
  // 70} mirrored, and unrolled is {0, 50}.
  const AxisSpan next = fromLow ? AxisSpan{l + r, l + 2 * r} : AxisSpan{L - l - 2 * r, L - l - r};
  const AxisSpan unrolled = fromLow ? AxisSpan{0, l} : AxisSpan{L - l, L};

  const bool horizontal = v.axis == Axis::Horizontal;
  // A horizontal roll mirrors along x and a vertical one along y, so the band flips only across
  // the roll; an empty covered rectangle is not reported.
  const Rect covered =
      CopyRectMirrored(frame.screen, v.Band(roll), frame.target, v.Band(next), horizontal, !horizontal);
  if (!covered.IsEmpty()) frame.Wrote(covered);
  frame.D = frame.S = v.Band(unrolled);
}

void BuildUpRule(FrameState& frame, const StyleParams& params) {
  const AxisView v = ViewAlong(frame, Axis(params[0]));
  const int L = v.length, l = v.progress, stripWidth = L / 20;
  const bool fromLow = Edge(params[1]) == Edge::Low;
  const AxisSpan built = fromLow ? AxisSpan{0, l} : AxisSpan{L - l, L};
  const AxisSpan rest = fromLow ? AxisSpan{l, L} : AxisSpan{0, L - l};
  // Near the far edge the strip runs past the image: the part inside is stretched over the
  // rest of the screen.
  const AxisSpan strip = fromLow ? AxisSpan{l, std::min(l + stripWidth, L)}
                                 : AxisSpan{std::max(L - l - stripWidth, 0), L - l};
  // Example from the low edge, with L = 100 and l = 30: built {0, 30} is copied in place, and
  // strip {30, 35} is stretched over rest {30, 100}.
  DrawPieces<2>(frame, {{{v.Band(built), v.Band(built)}, {v.Band(rest), v.Band(strip)}}});
}

void ClosingFrameRule(FrameState& frame, const StyleParams&) {
  const int W = frame.W, H = frame.H, a = frame.a, b = frame.b;
  const Rect top{0, 0, W, b}, bottom{0, H - b, W, H}, left{0, 0, a, H}, right{W - a, 0, W, H};
  DrawPieces<4>(frame, {{{top, top}, {bottom, bottom}, {left, left}, {right, right}}});
}

void QuartersRevealRule(FrameState& frame, const StyleParams&) {
  const int W = frame.W, H = frame.H, a = frame.a, b = frame.b;
  const Rect topLeft{0, 0, a + 1, b + 1}, bottomLeft{0, H - b - 1, a + 1, H},
      bottomRight{W - a - 1, H - b - 1, W, H}, topRight{W - a - 1, 0, W, b + 1};
  DrawPieces<4>(frame, {{{topLeft, topLeft},
                         {bottomLeft, bottomLeft},
                         {bottomRight, bottomRight},
                         {topRight, topRight}}});
}

void QuartersExpandRule(FrameState& frame, const StyleParams&) {
  const int W = frame.W, H = frame.H, a = frame.a, b = frame.b, hw = frame.hw, hh = frame.hh;
  // Each corner's destination grows to a + 1 by b + 1, while its source is a fixed part of the
  // image split at hw + 1 and hh + 1, so each quarter is stretched into its corner.
  DrawPieces<4>(frame, {{{{0, 0, a + 1, b + 1}, {0, 0, hw + 1, hh + 1}},
                         {{0, H - b, a + 1, H}, {0, hh + 1, hw + 1, H}},
                         {{W - a, H - b, W, H}, {hw + 1, hh + 1, W, H}},
                         {{W - a, 0, W, b + 1}, {hw + 1, 0, W, hh + 1}}}});
}

void QuartersSlideRule(FrameState& frame, const StyleParams&) {
  const int W = frame.W, H = frame.H, a = frame.a, b = frame.b, hw = frame.hw, hh = frame.hh;
  // Half of what the progress lengths still lack of W and H; pieces reach that far beyond their
  // screen edge. With W = 640 and pw = 240, restX = 200.
  const int restX = (W - frame.pw) / 2, restY = (H - frame.ph) / 2;
  DrawPieces<4>(frame, {{{{-restX, 0, a + 1, hh + 1}, {0, 0, hw + 1, hh + 1}},
                         {{hw - 1, -restY, W, b + 1}, {hw - 1, 0, W, hh + 1}},
                         {{W - a, hh - 1, W + restX, H}, {hw + 1, hh - 1, W, H}},
                         {{0, H - b, hw + 1, H + restY}, {0, hh + 1, hw + 1, H}}}});
}

Rect CopyRectMirrored(Bitmap& dest, Rect destRect, const Bitmap& source, Rect sourceRect,
                      bool mirrorX, bool mirrorY) {
  sourceRect = Intersect(sourceRect, source.Bounds());
  if (sourceRect.IsEmpty()) return {};
  Rect covered = destRect;
  if (mirrorX) {
    // The edges are swapped and each is pushed one pixel outward; destRect x {50, 60} becomes {61,
    // 49}, while covered x becomes {50, 62}.
    destRect = {destRect.right + 1, destRect.top, destRect.left - 1, destRect.bottom};
    covered.right += 2;
  }
  if (mirrorY) {
    destRect = {destRect.left, destRect.bottom + 1, destRect.right, destRect.top - 1};
    covered.bottom += 2;
  }
  if (covered.IsEmpty()) return {};
  CopyRect(dest, destRect, source, sourceRect);
  // Clipped to the destination, so the result is smaller than covered, or empty, where the band
  // runs off screen.
  return Intersect(covered, dest.Bounds());
}

}  // namespace morvale
