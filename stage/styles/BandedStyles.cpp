#include "stage/styles/BandedStyles.h"

#include <algorithm>
#include <vector>

#include "platform/Arith.h"
#include "raster/SpareVectors.h"

namespace morvale {

namespace {

// Gathers the rectangles of one region and unites them in one pass at the end: the union does
// not depend on the order, and one sweep beats merging thousands of pieces one by one.
// A pass describes its pieces in its own axes, "along" the way the bands grow and "across"
// the bands; the vertical pass is the horizontal one with the axes swapped.
class PieceCollector {
 public:
  void SetVertical(bool vertical) { vertical_ = vertical; }

  void Add(int along1, int across1, int along2, int across2) {
    made_ = true;
    const Rect r = vertical_ ? Rect{across1, along1, across2, along2}
                             : Rect{along1, across1, along2, across2};
    if (!r.IsEmpty()) rects_->push_back(r);
  }

  std::optional<Region> Result() const {
    if (!made_) return std::nullopt;
    return Region::FromRects(*rects_);
  }

 private:
  bool vertical_ = false;
  bool made_ = false;
  ScratchVector<Rect> rects_;  // the last frame's storage
};

// The lengths a pass works with: the side the bands grow along and the side they are spread
// across.
struct PassAxes {
  int along, across;
};

void BarsPass(PieceCollector& out, int reach, PassAxes axes, int snap, int kind) {
  if (kind == 0) return;
  const int L = axes.along;
  if (reach > L) {
    // Second phase: the first bands are complete and the bands between them grow by the excess.
    const int excess = reach - L;
    for (int c = 5; c < axes.across + 5; c += 10) {
      out.Add(0, c - 5, L, c);
      if (kind == 1 || kind == 4) out.Add(L - excess, c, L, c + 5);
      if (kind == 2 || kind == 5) out.Add(0, c, excess, c + 5);
    }
    return;
  }
  // Within the snap margin of the far side the bands are drawn whole.
  if (reach + snap > L) reach = L;
  for (int c = 0; c < axes.across + 5; c += 10) {
    switch (kind) {
      case 1:
      case 5:
        out.Add(L - reach, c, L, c + 5);
        break;
      case 2:
      case 4:
        out.Add(0, c, reach, c + 5);
        break;
      case 3:
        out.Add(L - reach, c, L, c + 5);
        out.Add(0, c + 5, reach, c + 10);
        break;
      default:
        break;
    }
  }
}

// Random(j) - Random(j), the first draw added and the second subtracted.
int Jitter(int j) {
  const int plus = Random(j);
  const int minus = Random(j);
  return plus - minus;
}

void ShredPass(PieceCollector& out, int reach, PassAxes axes, int kind) {
  if (kind == 0) return;
  const int L = axes.along;
  const int j = reach < L ? L / 7 : 0;
  // Bands start 5 apart and are 5 + (side mod 5) wide, so the last one reaches the far edge.
  const int depth = 5 + axes.across % 5;
  for (int c = 0; c < axes.across; c += 5) {
    const int c2 = c + depth;
    if (kind == 1) {
      out.Add(L - reach + Jitter(j), c, L, c2);
    } else if (kind == 2) {
      out.Add(0, c, reach + Jitter(j), c2);
    } else if (kind == 3) {
      const int e1 = Jitter(j);
      out.Add((L - reach + e1) / 2, c, L / 2, c2);
      const int e2 = Jitter(j);
      out.Add(L / 2, c, (L + reach + e2) / 2, c2);
    } else {
      const int e1 = Jitter(j);
      out.Add(L - (reach + e1) / 2, c, L, c2);
      const int e2 = Jitter(j);
      out.Add(0, c, (reach + e2) / 2, c2);
    }
  }
}

void SpecklePass(PieceCollector& out, int reach, PassAxes axes, int kind) {
  if (kind == 0) return;
  const int L = axes.along;
  const int zone = reach < L ? L / 10 : 0;
  const int s = std::max(zone / 20, 2);
  const int cells = zone / s;
  const int nearCells = (3 * zone / s) / 4;
  for (int c = 0; c < axes.across; c += s / 2) {
    if (kind == 1) {
      out.Add(L - reach, c, L, c + s);
    } else {
      out.Add(0, c, reach, c + s);
    }
    for (int k = cells; k >= 1; --k) {
      const int r = Random(k);
      // Cell k ahead of the front: chance 2/k near the front, 1/k further out.
      if (!(k <= nearCells ? r <= 1 : r == 0)) continue;
      if (kind == 1) {
        const int from = L - reach - k * s;
        out.Add(from, c, from + s, c + s);
      } else {
        const int to = reach + k * s;
        out.Add(to - s, c, to, c + s);
      }
    }
  }
}

}  // namespace

namespace {

// The pass across the rows with the horizontal kind, then the one across the columns with the
// vertical kind, into one region.
template <typename Pass>
std::optional<Region> BothPasses(int A, int B, int W, int H, int horizontalKind, int verticalKind,
                                 Pass pass) {
  PieceCollector out;
  pass(out, A, PassAxes{W, H}, horizontalKind);
  out.SetVertical(true);
  pass(out, B, PassAxes{H, W}, verticalKind);
  return out.Result();
}

}  // namespace

std::optional<Region> BarsRegion(int A, int B, int W, int H, int Q, int horizontalKind,
                                 int verticalKind) {
  return BothPasses(A, B, W, H, horizontalKind, verticalKind,
                    [Q](PieceCollector& out, int reach, PassAxes axes, int kind) {
                      BarsPass(out, reach, axes, Q, kind);
                    });
}

std::optional<Region> ShredRegion(int A, int B, int W, int H, int horizontalKind,
                                  int verticalKind) {
  return BothPasses(A, B, W, H, horizontalKind, verticalKind, ShredPass);
}

std::optional<Region> SpeckleRegion(int A, int B, int W, int H, int horizontalKind,
                                    int verticalKind) {
  return BothPasses(A, B, W, H, horizontalKind, verticalKind, SpecklePass);
}

std::optional<Region> SquaresRegion(int W, int H, int P) {
  const int d = std::max(std::min(W, H) / 50 + P / 10, 1);
  PieceCollector out;
  for (int x = 0; x < W; x += d) {
    for (int y = 0; y < H; y += d) {
      if (Random(100) < P) out.Add(x - d, y - d, x + d, y + d);
    }
  }
  return out.Result();
}

namespace {

// The reaches of a style whose params start with {multiplier, snaps, horizontal kind,
// vertical kind}.
struct BarsReach {
  int A, B, Q;
};

BarsReach ReachOf(const FrameState& frame, const StyleParams& params) {
  const int times = params[0];
  return {params[2] != 0 ? times * frame.pw : 0, params[3] != 0 ? times * frame.ph : 0,
          params[1] != 0 ? frame.Q : 0};
}

}  // namespace

void BarsRule(FrameState& frame, const StyleParams& params) {
  const BarsReach r = ReachOf(frame, params);
  frame.region = BarsRegion(r.A, r.B, frame.W, frame.H, r.Q, params[2], params[3]);
}

void CrissCrossCornersRule(FrameState& frame, const StyleParams& params) {
  const BarsReach r = ReachOf(frame, params);
  std::optional<Region> first = BarsRegion(r.A, r.B, frame.W, frame.H, r.Q, 1, 1);
  std::optional<Region> second = BarsRegion(r.A, r.B, frame.W, frame.H, r.Q, 2, 2);
  if (!first) {
    second.reset();
  } else if (second) {
    Region::Combine(*second, *first, *second, Region::Mode::Intersect);
  }
  frame.region = std::move(second);
}

void ShredRule(FrameState& frame, const StyleParams& params) {
  frame.region = ShredRegion(params[0] != 0 ? frame.pw : 0, params[1] != 0 ? frame.ph : 0,
                             frame.W, frame.H, params[0], params[1]);
}

void SpeckleRule(FrameState& frame, const StyleParams& params) {
  frame.region = SpeckleRegion(params[0] != 0 ? frame.pw : 0, params[1] != 0 ? frame.ph : 0,
                               frame.W, frame.H, params[0], params[1]);
}

void SquaresRule(FrameState& frame, const StyleParams&) {
  frame.region = SquaresRegion(frame.W, frame.H, frame.P);
}

}  // namespace morvale
