#pragma once
// The inner loops of the fade and the pivots, in the widest form the processor offers (AVX2,
// SSE2, or one byte at a time), each giving exactly the same bytes. Which form runs is chosen
// once from the processor and can be forced, so tests run every form the machine can.
#include <cmath>
#include <cstdint>
#include <optional>

#include "raster/Bitmap.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace morvale {

enum class KernelPath { Scalar, Sse2, Avx2 };

// The widest form this processor runs.
KernelPath BestKernelPath();
// The form in use: the best one unless forced.
KernelPath ActiveKernelPath();
// Uses `path` from now on, for every thread. A form this processor cannot run is refused: false,
// and nothing changes.
bool ForceKernelPath(KernelPath path);
const char* KernelPathName(KernelPath path);

// One row of the fade: n bytes of screen := (base * keep + target * take) / 100, truncated
// (base may be screen itself; keep + take is 100).
void FadeRow(std::uint8_t* screen, const std::uint8_t* base, const std::uint8_t* target, int n,
             unsigned keep, unsigned take);

// The same for count pixels, written as display words (top byte 0); streaming, past the caches.
void FadeRowToWords(std::uint32_t* out, const std::uint8_t* base, const std::uint8_t* target,
                    int count, unsigned keep, unsigned take, bool streaming);

// Nearest integer, a half going to the even neighbour (the processor's default rounding).
inline int RoundHalfEven(double v) {
#if defined(__SSE2__)
  return _mm_cvtsd_si32(_mm_set_sd(v));
#else
  return static_cast<int>(std::nearbyint(v));
#endif
}

// One row of the pivot: the source of screen pixel x is (sx, sy), from the two products written
// out in full for every pixel, so no error accumulates along the row.
struct PivotRow {
  double c, s, dyS, dyC;  // cosine, sine, dy * sine, dy * cosine
  int CX, CY;
  int from = 0, to = 0;  // the screen pixels whose source may lie inside the target
  // Where given, (x - CX) * c and (x - CX) * s for every x of the row (the same products as
  // below), worked out once for all the rows of a frame.
  const double* columnC = nullptr;
  const double* columnS = nullptr;

  int SourceX(int x) const { return RoundHalfEven(double(x - CX) * c - dyS) + CX; }
  int SourceY(int x) const { return RoundHalfEven(double(x - CX) * s + dyC) + CY; }
};

// Whether the AVX2 pivot fetches eight sources with one gather rather than four with four loads.
// Gathers are fast on some processors and slower than plain loads on others: the first pivot
// times both on a small picture (well under a millisecond) and keeps the faster; the pixels are
// the same either way. Tests force each.
bool PivotGathers();
void ForcePivotGathers(std::optional<bool> gather);  // nullopt: the measured choice again

// Copies the pixels from..to-1 of one screen row (out) from their sources in the target.
// Checked: a pixel whose source lies outside the target is left as it is. Unchecked: every source
// is known to lie inside the target.
void PivotSpanChecked(std::uint8_t* out, const Bitmap& target, const PivotRow& row, int from, int to);
void PivotSpanUnchecked(std::uint8_t* out, const Bitmap& target, const PivotRow& row, int from, int to);

}  // namespace morvale
