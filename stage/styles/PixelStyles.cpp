#include "stage/styles/PixelStyles.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <numbers>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace morvale {

namespace {

// One row of the fade: n bytes.
void FadeRow(std::uint8_t* screen, const std::uint8_t* target, int n, unsigned keep,
             unsigned take) {
  int i = 0;
#if defined(__SSE2__)
  // Sixteen bytes at a time in 16-bit lanes. The sum is at most 255 * 100 = 25500, and for
  // every v below 43690, (v * 5243) >> 19 equals v / 100 truncated, so this is exact.
  const __m128i zero = _mm_setzero_si128();
  const __m128i keepV = _mm_set1_epi16(static_cast<short>(keep));
  const __m128i takeV = _mm_set1_epi16(static_cast<short>(take));
  const __m128i divisor = _mm_set1_epi16(5243);
  for (; i + 16 <= n; i += 16) {
    const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(screen + i));
    const __m128i t = _mm_loadu_si128(reinterpret_cast<const __m128i*>(target + i));
    auto blend = [&](__m128i s16, __m128i t16) {
      const __m128i sum =
          _mm_add_epi16(_mm_mullo_epi16(s16, keepV), _mm_mullo_epi16(t16, takeV));
      return _mm_srli_epi16(_mm_mulhi_epu16(sum, divisor), 3);
    };
    const __m128i lo = blend(_mm_unpacklo_epi8(s, zero), _mm_unpacklo_epi8(t, zero));
    const __m128i hi = blend(_mm_unpackhi_epi8(s, zero), _mm_unpackhi_epi8(t, zero));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(screen + i), _mm_packus_epi16(lo, hi));
  }
#endif
  for (; i < n; ++i) {
    screen[i] = static_cast<std::uint8_t>((screen[i] * keep + take * target[i]) / 100u);
  }
}

// Nearest integer, a half going to the even neighbour (the processor's default rounding).
inline int RoundHalfEven(double v) {
#if defined(__SSE2__)
  return _mm_cvtsd_si32(_mm_set_sd(v));
#else
  return static_cast<int>(std::nearbyint(v));
#endif
}

// The source of the screen pixels of one row: sx and sy for x, by the products written out
// in full for every pixel, so no error accumulates along the row.
struct PivotRow {
  double c, s, dyS, dyC;
  int CX, CY;

  int SourceX(int x) const { return RoundHalfEven(double(x - CX) * c - dyS) + CX; }
  int SourceY(int x) const { return RoundHalfEven(double(x - CX) * s + dyC) + CY; }
};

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

}  // namespace

void FadeBlend(Bitmap& screen, const Bitmap& target, int P) {
  P = std::clamp(P, 0, 100);
  const int width = std::min(screen.Width(), target.Width());
  const int height = std::min(screen.Height(), target.Height());
  for (int y = 0; y < height; ++y) {
    FadeRow(screen.Row(y), target.Row(y), 3 * width, 100u - unsigned(P), unsigned(P));
  }
}

void PivotCopy(Bitmap& screen, const Bitmap& target, int CX, int CY, double angle) {
  const int Wt = target.Width(), Ht = target.Height();
  const int width = std::min(screen.Width(), Wt);
  const int height = std::min(screen.Height(), Ht);
  const double s = std::sin(angle), c = std::cos(angle);
  // With both sine and cosine not negative, sx and sy never fall as x grows (rounding keeps the
  // order of the products), so the pixels with a source inside the target form one run of the
  // row, found by bisection. Other angles scan the whole row.
  const bool monotone = s >= 0 && c >= 0;
  for (int y = 0; y < height; ++y) {
    const double dy = y - CY;
    const PivotRow row{c, s, dy * s, dy * c, CX, CY};
    int from = 0, to = width;
    if (monotone) {
      from = FirstWhere(0, width, [&](int x) { return row.SourceX(x) >= 0 && row.SourceY(x) >= 0; });
      to = FirstWhere(from, width,
                      [&](int x) { return row.SourceX(x) >= Wt || row.SourceY(x) >= Ht; });
    }
    std::uint8_t* out = screen.Row(y);
    for (int x = from; x < to; ++x) {
      const int sx = row.SourceX(x), sy = row.SourceY(x);
      if (unsigned(sx) < unsigned(Wt) && unsigned(sy) < unsigned(Ht)) {
        std::memcpy(out + 3 * x, target.Row(sy) + 3 * sx, 3);
      }
    }
  }
}

void FadeRule(FrameState& frame, const StyleParams&) { FadeBlend(frame.screen, frame.target, frame.P); }

void PivotRule(FrameState& frame, const StyleParams& params) {
  const int CX = params[0] != 0 ? frame.W : -1;
  const int CY = params[1] != 0 ? frame.H : -1;
  const double angle = double(100 - frame.P) * std::numbers::pi / 200;
  PivotCopy(frame.screen, frame.target, CX, CY, angle);
}

}  // namespace morvale
