#include "raster/Raster.h"

#include <cstring>
#include <limits>
#include <vector>

#include "raster/ClipSpans.h"
#include "raster/MulDivFloor.h"

namespace morvale {

namespace {

// One axis of a copy: which destination offsets are written and which source offset each takes.
struct AxisMap {
  int first = 0, last = 0;   // destination coordinates [first, last) that are written
  std::vector<std::uint32_t> source;  // source coordinate times the unit for each of them
  bool identity = false;     // source = destination + shift
  int shift = 0;
};

// Destination extent dExt at dStart (negative mirrors), source [sStart, sStart + sExt), source
// bitmap [0, sLimit), destination bitmap [0, dLimit). Offsets whose source falls outside the
// source bitmap are left unwritten. The source coordinates are kept multiplied by unit (3 for
// columns: byte offsets within a row).
AxisMap MapAxis(int dStart, long long dExt, int sStart, long long sExt, int sLimit, int dLimit, std::uint32_t unit) {
  AxisMap m;
  const long long size = dExt > 0 ? dExt : -dExt;
  const long long lo = dExt > 0 ? dStart : (long long)dStart + dExt + 1;
  const long long hi = dExt > 0 ? (long long)dStart + dExt : (long long)dStart + 1;
  const long long from = std::max<long long>(lo, 0), to = std::min<long long>(hi, dLimit);
  if (from >= to) return m;
  if (dExt == sExt) {
    // Equal sizes: a plain shift, cut to the source bitmap.
    const long long shift = (long long)sStart - dStart;
    const long long f = std::max(from, -shift), t = std::min(to, sLimit - shift);
    if (f >= t) return m;
    m.first = int(f);
    m.last = int(t);
    m.identity = true;
    m.shift = int(shift);
    return m;
  }
  m.source.reserve(std::size_t(to - from));
  long long firstValid = -1, lastValid = -1;
  for (long long x = from; x < to; ++x) {
    const long long i = dExt > 0 ? x - dStart : (long long)dStart - x;
    const long long sx = sStart + MulDivFloor(2 * i + 1, sExt, 2 * size);
    if (sx < 0 || sx >= sLimit) {
      if (firstValid >= 0 && lastValid < 0) lastValid = x;
      continue;
    }
    if (firstValid < 0) firstValid = x;
    m.source.push_back(std::uint32_t(sx) * unit);
  }
  if (firstValid < 0) return m;
  if (lastValid < 0) lastValid = to;
  m.first = int(firstValid);
  m.last = int(lastValid);
  m.source.resize(std::size_t(lastValid - firstValid));  // the mapping is monotonic
  return m;
}

// A part of src that a copy may read, taken out before a copy of a bitmap onto itself.
Bitmap Crop(const Bitmap& src, const Rect& r) {
  Bitmap out(r.Width(), r.Height());
  for (int y = 0; y < r.Height(); ++y)
    std::memcpy(out.Row(y), src.Row(r.top + y) + std::size_t(r.left) * 3, std::size_t(r.Width()) * 3);
  return out;
}

}  // namespace

void Fill(Bitmap& dest, const Rect& r, TColor colour) {
  const std::uint8_t bgr[3] = {BlueOf(colour), GreenOf(colour), RedOf(colour)};
  ForEachClippedSpan(dest.Clip(), Intersect(r, dest.Bounds()), [&](int top, int bottom, int left, int right) {
    std::uint8_t* first = dest.Row(top) + std::size_t(left) * 3;
    for (int x = left; x < right; ++x) std::memcpy(first + std::size_t(x - left) * 3, bgr, 3);
    const std::size_t bytes = std::size_t(right - left) * 3;
    for (int y = top + 1; y < bottom; ++y) std::memcpy(dest.Row(y) + std::size_t(left) * 3, first, bytes);
  });
}

void Draw(Bitmap& dest, int x, int y, const Bitmap& src) {
  CopyRect(dest, {x, y, ClampToInt((long long)x + src.Width()), ClampToInt((long long)y + src.Height())}, src,
           src.Bounds());
}

void CopyRect(Bitmap& dest, const Rect& d, const Bitmap& src, const Rect& s) {
  const long long dw = (long long)d.right - d.left, dh = (long long)d.bottom - d.top;
  const long long sw = (long long)s.right - s.left, sh = (long long)s.bottom - s.top;
  if (dw == 0 || dh == 0 || sw <= 0 || sh <= 0 || dest.Empty() || src.Empty()) return;
  if (&dest == &src) {
    // Source and destination may overlap: read from a copy of what the source rectangle holds.
    const Rect part = Intersect(s, src.Bounds());
    if (part.IsEmpty()) return;
    const Bitmap snapshot = Crop(src, part);
    CopyRect(dest, d, snapshot, {s.left - part.left, s.top - part.top, s.right - part.left, s.bottom - part.top});
    return;
  }

  const AxisMap cols = MapAxis(d.left, dw, s.left, sw, src.Width(), dest.Width(), 3);
  if (cols.first >= cols.last) return;
  const AxisMap rows = MapAxis(d.top, dh, s.top, sh, src.Height(), dest.Height(), 1);
  if (rows.first >= rows.last) return;
  auto sourceRow = [&](int y) {
    return src.Row(rows.identity ? y + rows.shift : int(rows.source[std::size_t(y - rows.first)]));
  };

  ForEachClippedSpan(dest.Clip(), Rect{cols.first, rows.first, cols.last, rows.last},
                     [&](int top, int bottom, int left, int right) {
    const std::size_t bytes = std::size_t(right - left) * 3;
    const std::uint8_t* previous = nullptr;
    for (int y = top; y < bottom; ++y) {
      std::uint8_t* out = dest.Row(y) + std::size_t(left) * 3;
      const std::uint8_t* in = sourceRow(y);
      if (in == previous) {
        // A source row repeated by a stretch: copy the row just written.
        std::memcpy(out, out - dest.Stride(), bytes);
        continue;
      }
      previous = in;
      if (cols.identity) {
        std::memcpy(out, in + std::size_t(left + cols.shift) * 3, bytes);
        continue;
      }
      // Whole 32-bit words, left to right: each store's fourth byte is overwritten by the next
      // pixel; the span's last pixel is stored with three bytes so nothing beyond it changes.
      const std::uint32_t* map = cols.source.data() + (left - cols.first);
      for (int x = left; x < right - 1; ++x, out += 3) {
        std::uint32_t word;
        std::memcpy(&word, in + *map++, 4);
        std::memcpy(out, &word, 4);
      }
      std::memcpy(out, in + *map, 3);
    }
  });
}

void CopyThrough(Bitmap& dest, const Region& clip, const Bitmap& src) {
  if (clip.Empty()) return;
  const Rect area = Intersect(clip.Bounds(), dest.Bounds());
  dest.ClipTo(clip);
  CopyRect(dest, area, src, area);
  dest.RemoveClip();
}

}  // namespace morvale
