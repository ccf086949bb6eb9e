#include "stage/styles/PixelStyles.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <numbers>
#include <vector>

#include "raster/Raster.h"
#include "raster/Region.h"
#include "raster/SpareVectors.h"
#include "stage/Damage.h"
#include "stage/styles/PixelKernels.h"

namespace morvale {

namespace {

// The pivot works in tiles of this many rows and columns, and on display pixels in bands of a
// tile's height.
constexpr int kPivotTileRows = 64, kPivotTileColumns = 64;

// The first x in [from, to) for which pred holds, pred being false then true along the row;
// `to` when it never holds.
template <typename Pred>
int FirstWhere(int from, int to, Pred pred) {
  while (from < to) {
    const int mid = from + (to - from) / 2;
    if (pred(mid)) {
      to = mid;
    } else {
      from = mid + 1;
    }
  }
  return from;
}

// Copies pixels from..to-1 of frame row y from base into out, whose row 0 holds frame row
// outTop, unless base is out itself.
void CopyFromBase(Bitmap& out, int outTop, const Bitmap& base, int y, int from, int to) {
  if (&base == &out || from >= to) return;
  std::memcpy(out.Row(y - outTop) + 3 * std::size_t(from), base.Row(y) + 3 * std::size_t(from),
              3 * std::size_t(to - from));
}

// One frame of the pivot: the target turned by `angle` around (CX, CY), `width` pixels a row,
// with the products of every column with the cosine and the sine worked out once for all its
// rows and bands.
struct PivotTurn {
  PivotTurn(const Bitmap& target, int CX, int CY, double angle, int width)
      : target(target), CX(CX), CY(CY), s(std::sin(angle)), c(std::cos(angle)), width(width) {
    // Only the first quarter's rows take them (see PivotRows).
    if (s < 0 || c < 0) return;
    columns->resize(2 * std::size_t(width));
    for (int x = 0; x < width; ++x) {
      (*columns)[std::size_t(x)] = double(x - CX) * c;
      (*columns)[std::size_t(width + x)] = double(x - CX) * s;
    }
  }

  const Bitmap& target;
  const int CX, CY;
  const double s, c;
  const int width;
  ScratchVector<double> columns;  // (x - CX) * c for every x, then (x - CX) * s
};

// Frame rows top..bottom-1 of the turn into out, whose row 0 holds frame row outTop. base may be
// out itself only when outTop is 0. Where runs is given, the pixels taken from the target go into
// it, a rectangle a row; false (nothing done) when they are not known in runs (a turn outside the
// first quarter).
bool PivotRows(Bitmap& out, int outTop, const Bitmap& base, const PivotTurn& turn, int top,
               int bottom, std::vector<Rect>* runs = nullptr) {
  const Bitmap& target = turn.target;
  const int CX = turn.CX, CY = turn.CY, width = turn.width;
  const double s = turn.s, c = turn.c;
  const int Wt = target.Width(), Ht = target.Height();
  // No turn at all (the last frame of a run): every pixel comes from its own place.
  if (s == 0 && c == 1) {
    for (int y = top; y < bottom; ++y)
      std::memcpy(out.Row(y - outTop), target.Row(y), 3 * std::size_t(width));
    if (runs && top < bottom) runs->push_back(Rect{0, top, width, bottom});
    return true;
  }
  // With both sine and cosine not negative, sx and sy never fall as x grows (rounding keeps the
  // order of the products), so the pixels with a source inside the target form one run of the
  // row, found by bisection. Other angles take the whole row, each pixel checked.
  if (s < 0 || c < 0) {
    if (runs) return false;
    for (int y = top; y < bottom; ++y) {
      const double dy = y - CY;
      CopyFromBase(out, outTop, base, y, 0, width);
      PivotSpanChecked(out.Row(y - outTop), target, PivotRow{c, s, dy * s, dy * c, CX, CY, 0, width},
                      0, width);
    }
    return true;
  }
  ScratchVector<PivotRow> rowStorage;  // the last frame's storage: no allocation a frame
  std::vector<PivotRow>& rows = *rowStorage;
  rows.reserve(std::size_t(bottom - top));
  const double* columns = (*turn.columns).data();
  for (int y = top; y < bottom; ++y) {
    const double dy = y - CY;
    PivotRow row{c, s, dy * s, dy * c, CX, CY, 0, width, columns, columns + width};
    row.from = FirstWhere(0, width, [&](int x) { return row.SourceX(x) >= 0 && row.SourceY(x) >= 0; });
    row.to = FirstWhere(row.from, width,
                        [&](int x) { return row.SourceX(x) >= Wt || row.SourceY(x) >= Ht; });
    CopyFromBase(out, outTop, base, y, 0, row.from);
    CopyFromBase(out, outTop, base, y, std::max(row.to, row.from), width);
    if (runs && row.from < row.to) runs->push_back(Rect{row.from, y, row.to, y + 1});
    rows.push_back(row);
  }
  // In tiles: the reads of one tile fall in a small turned square of the target, whose pages
  // and cache lines serve all the tile's rows; row by row every pixel of a steep turn would
  // touch another page.
  for (int tileTop = top; tileTop < bottom; tileTop += kPivotTileRows) {
    const int tileBottom = std::min(tileTop + kPivotTileRows, bottom);
    for (int left = 0; left < width; left += kPivotTileColumns) {
      const int right = std::min(left + kPivotTileColumns, width);
      for (int y = tileTop; y < tileBottom; ++y) {
        const PivotRow& row = rows[std::size_t(y - top)];
        const int from = std::max(row.from, left), to = std::min(row.to, right);
        if (from < to) PivotSpanUnchecked(out.Row(y - outTop), target, row, from, to);
      }
    }
  }
  return true;
}

}  // namespace

void FadeBlend(Bitmap& screen, const Bitmap& base, const Bitmap& target, int P) {
  P = std::clamp(P, 0, 100);
  const int width = std::min({screen.Width(), base.Width(), target.Width()});
  const int height = std::min({screen.Height(), base.Height(), target.Height()});
  for (int y = 0; y < height; ++y) {
    FadeRow(screen.Row(y), base.Row(y), target.Row(y), 3 * width, 100u - unsigned(P), unsigned(P));
  }
}

void FadeBlend(Bitmap& screen, const Bitmap& target, int P) { FadeBlend(screen, screen, target, P); }

void FadeBlendOnDisplay(const XrgbPixels& display, const Bitmap& base, const Bitmap& target,
                        int P) {
  P = std::clamp(P, 0, 100);
  const unsigned keep = 100u - unsigned(P), take = unsigned(P);
  const int width = std::min({display.width, base.Width(), target.Width()});
  const int height = std::min({display.height, base.Height(), target.Height()});
  if (width <= 0 || height <= 0) return;
  const bool streaming = FrameOutgrowsCaches(std::int64_t(width) * height);
  for (int y = 0; y < height; ++y)
    FadeRowToWords(display.Row(y), base.Row(y), target.Row(y), width, keep, take, streaming);
}

void PivotCopy(Bitmap& screen, const Bitmap& base, const Bitmap& target, int CX, int CY,
               double angle) {
  const int width = std::min({screen.Width(), base.Width(), target.Width()});
  const int height = std::min({screen.Height(), base.Height(), target.Height()});
  if (width <= 0 || height <= 0) return;
  PivotRows(screen, 0, base, PivotTurn(target, CX, CY, angle, width), 0, height);
}

void PivotOnDisplay(const XrgbPixels& display, const Bitmap& base, const Bitmap& target, int CX,
                    int CY, double angle) {
  const int width = std::min({display.width, base.Width(), target.Width()});
  const int height = std::min({display.height, base.Height(), target.Height()});
  if (width <= 0 || height <= 0) return;
  const PivotTurn turn(target, CX, CY, angle, width);
  // A band of rows at a time, turned into a bitmap that stays in the processor's cache and
  // converted from there, so the frame is written to memory once, as display words.
  thread_local Bitmap band;
  band.SetSize(width, kPivotTileRows);
  const auto convert =
      FrameOutgrowsCaches(std::int64_t(width) * height) ? BgrToXrgbRowStreaming : BgrToXrgbRow;
  for (int top = 0; top < height; top += kPivotTileRows) {
    const int bottom = std::min(top + kPivotTileRows, height);
    PivotRows(band, top, base, turn, top, bottom);
    for (int y = top; y < bottom; ++y) convert(band.Row(y - top), display.Row(y), width);
  }
}

void PivotCopy(Bitmap& screen, const Bitmap& target, int CX, int CY, double angle) {
  PivotCopy(screen, screen, target, CX, CY, angle);
}

bool PivotTurnedPixels(Bitmap& screen, const Bitmap& target, int CX, int CY, double angle,
                       std::vector<Rect>& runs) {
  runs.clear();
  const int width = std::min(screen.Width(), target.Width());
  const int height = std::min(screen.Height(), target.Height());
  if (width <= 0 || height <= 0) return true;
  return PivotRows(screen, 0, screen, PivotTurn(target, CX, CY, angle, width), 0, height, &runs);
}

void FadeRule(FrameState& frame, const StyleParams&) {
  FadeBlend(frame.screen, frame.Base(), frame.target, frame.P);
}

void FadeOnDisplayRule(const XrgbPixels& display, const Bitmap& old, const Bitmap& target, int P,
                       const StyleParams&) {
  FadeBlendOnDisplay(display, old, target, P);
}

namespace {

// Where a pivot style turns the picture around and how far, at progress P.
struct Pivot {
  int CX, CY;
  double angle;
};

Pivot PivotOf(const StyleParams& params, int width, int height, int P) {
  return {params[0] != 0 ? width : -1, params[1] != 0 ? height : -1,
          double(100 - P) * std::numbers::pi / 200};
}

}  // namespace

void PivotRule(FrameState& frame, const StyleParams& params) {
  const Pivot pivot = PivotOf(params, frame.W, frame.H, frame.P);
  Bitmap& screen = frame.screen;
  const Bitmap& old = frame.old;
  // On a screen that still holds an earlier frame, the old picture goes back only where the
  // screen may differ from it and the turned picture does not come: between two frames of a run
  // a thin wedge, instead of all the screen the picture does not cover.
  if (frame.screenDiffersFromOld && frame.base == &old && &old != &screen &&
      old.Width() == screen.Width() && old.Height() == screen.Height()) {
    ScratchVector<Rect> runs;
    if (PivotTurnedPixels(screen, frame.target, pivot.CX, pivot.CY, pivot.angle, *runs)) {
      Region turned = Region::FromRects(*runs), restore;
      Region::Combine(restore, frame.screenDiffersFromOld->Pixels(), turned, Region::Mode::Diff);
      CopyThrough(screen, restore, old);
      frame.region = std::move(turned);
      return;
    }
  }
  PivotCopy(screen, frame.Base(), frame.target, pivot.CX, pivot.CY, pivot.angle);
}

void PivotOnDisplayRule(const XrgbPixels& display, const Bitmap& old, const Bitmap& target, int P,
                        const StyleParams& params) {
  const Pivot pivot = PivotOf(params, target.Width(), target.Height(), P);
  PivotOnDisplay(display, old, target, pivot.CX, pivot.CY, pivot.angle);
}

}  // namespace morvale
