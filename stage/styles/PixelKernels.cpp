#include "stage/styles/PixelKernels.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <vector>

#include "raster/PixelFormat.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace morvale {

namespace {

KernelPath ProcessorsBest() {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_cpu_init();
  if (__builtin_cpu_supports("avx2")) return KernelPath::Avx2;
#endif
#if defined(__SSE2__)
  return KernelPath::Sse2;
#else
  return KernelPath::Scalar;
#endif
}

std::atomic<KernelPath>& Active() {
  static std::atomic<KernelPath> active{ProcessorsBest()};
  return active;
}

// -1: measured; 0 or 1: forced off or on.
std::atomic<int>& GathersForced() {
  static std::atomic<int> forced{-1};
  return forced;
}

// One byte of the fade: (old * keep + new * take) / 100, truncated.
inline std::uint8_t FadeByte(std::uint8_t old, std::uint8_t target, unsigned keep, unsigned take) {
  return static_cast<std::uint8_t>((old * keep + take * target) / 100u);
}

#if defined(__x86_64__) || defined(__i386__)
// The fade of 32 bytes with AVX2: each old byte and new byte side by side, multiplied by keep and
// take and summed in one step (maddubs with weights keep | take << 8; the sum is at most 25500,
// so it never saturates), then divided as FadeRow divides. Unpacking and packing both work within
// each 16-byte half, so the order comes out as it went in.
__attribute__((target("avx2"))) inline __m256i FadeBytesAvx2(__m256i old, __m256i target,
                                                             __m256i weights) {
  const __m256i divisor = _mm256_set1_epi16(5243);
  const __m256i sumLo = _mm256_maddubs_epi16(_mm256_unpacklo_epi8(old, target), weights);
  const __m256i sumHi = _mm256_maddubs_epi16(_mm256_unpackhi_epi8(old, target), weights);
  return _mm256_packus_epi16(_mm256_srli_epi16(_mm256_mulhi_epu16(sumLo, divisor), 3),
                             _mm256_srli_epi16(_mm256_mulhi_epu16(sumHi, divisor), 3));
}

// Stores 32 bytes; streaming, past the caches (to must then lie on a 32-byte boundary).
template <bool Streaming>
__attribute__((target("avx2"))) inline void Store32(void* to, __m256i bytes) {
  if constexpr (Streaming)
    _mm256_stream_si256(reinterpret_cast<__m256i*>(to), bytes);
  else
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(to), bytes);
}

// Thirty-two bytes at a time where the processor has AVX2. Returns the bytes done. Streaming, the
// bytes go past the caches (non-temporal stores, from a 32-byte boundary of the screen, the
// bytes before it one at a time).
template <bool Streaming>
__attribute__((target("avx2"))) int FadeRowAvx2(std::uint8_t* screen, const std::uint8_t* base,
                                                const std::uint8_t* target, int n, unsigned keep,
                                                unsigned take) {
  const __m256i weights = _mm256_set1_epi16(static_cast<short>(keep | (take << 8)));
  int i = 0;
  if constexpr (Streaming) {
    const int head = std::min(n, int(-reinterpret_cast<std::uintptr_t>(screen) % 32));
    for (; i < head; ++i) screen[i] = FadeByte(base[i], target[i], keep, take);
  }
  for (; i + 32 <= n; i += 32) {
    const __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(base + i));
    const __m256i t = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(target + i));
    Store32<Streaming>(screen + i, FadeBytesAvx2(s, t, weights));
  }
  if constexpr (Streaming) _mm_sfence();
  return i;
}

#endif

// A row this long (1366 pixels on: a screen's, not a preview's) belongs to a frame larger than
// the processor's caches hold between two frames of the show: its bytes are read next from
// memory anyway, so they are not fetched before being overwritten.
constexpr int kStreamedRowBytes = 4096;

// One row of the fade on the given path; the wider forms leave their tail to the narrower.
void FadeRowOnPath(KernelPath path, std::uint8_t* screen, const std::uint8_t* base,
                   const std::uint8_t* target, int n, unsigned keep, unsigned take) {
  int i = 0;
#if defined(__x86_64__) || defined(__i386__)
  if (path == KernelPath::Avx2)
    i = n >= kStreamedRowBytes ? FadeRowAvx2<true>(screen, base, target, n, keep, take)
                               : FadeRowAvx2<false>(screen, base, target, n, keep, take);
#endif
#if defined(__SSE2__)
  if (path != KernelPath::Scalar) {
  // Sixteen bytes at a time in 16-bit lanes. The sum is at most 255 * 100 = 25500, and for
  // every v below 43690, (v * 5243) >> 19 equals v / 100 truncated, so this is exact.
  const __m128i zero = _mm_setzero_si128();
  const __m128i keepV = _mm_set1_epi16(static_cast<short>(keep));
  const __m128i takeV = _mm_set1_epi16(static_cast<short>(take));
  const __m128i divisor = _mm_set1_epi16(5243);
  for (; i + 16 <= n; i += 16) {
    const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(base + i));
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
  }
#endif
  for (; i < n; ++i) screen[i] = FadeByte(base[i], target[i], keep, take);
}

// One pixel of the fade as a display word.
inline std::uint32_t FadeWord(const std::uint8_t* base, const std::uint8_t* target, unsigned keep,
                              unsigned take) {
  return std::uint32_t(FadeByte(base[0], target[0], keep, take)) |
         std::uint32_t(FadeByte(base[1], target[1], keep, take)) << 8 |
         std::uint32_t(FadeByte(base[2], target[2], keep, take)) << 16;
}

#if defined(__x86_64__) || defined(__i386__)
// Eight pixels from 28 bytes, each in a word with its fourth byte zero.
__attribute__((target("avx2"))) inline __m256i SpreadEightPixels(const std::uint8_t* p,
                                                                 __m256i spread) {
  const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 12));
  return _mm256_shuffle_epi8(_mm256_inserti128_si256(_mm256_castsi128_si256(low), high, 1),
                             spread);
}

// Asks for the line 2 KiB ahead of p. The address is worked out as a number, since it may lie
// past the end of the bitmap, where a prefetch is harmless: it never faults.
inline void PrefetchAhead(const std::uint8_t* p) {
  _mm_prefetch(reinterpret_cast<const char*>(reinterpret_cast<std::uintptr_t>(p) + 2048),
               _MM_HINT_T0);
}

// Eight pixels of each picture at a time, spread into words (their fourth byte zero, which the
// blend keeps zero) and blended as FadeRowAvx2 blends bytes. Streaming, the words go past the
// caches from a 32-byte boundary. Reads no byte beyond count pixels; returns the pixels done.
template <bool Streaming>
__attribute__((target("avx2"))) int FadeRowToWordsAvx2(std::uint32_t* out,
                                                       const std::uint8_t* base,
                                                       const std::uint8_t* target, int count,
                                                       unsigned keep, unsigned take) {
  const __m256i weights = _mm256_set1_epi16(static_cast<short>(keep | (take << 8)));
  const __m256i spread = _mm256_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1,
                                          0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1);
  int x = 0;
  if constexpr (Streaming) {
    const int head = std::min(count, int(-reinterpret_cast<std::uintptr_t>(out) % 32 / 4));
    for (; x < head; ++x) out[x] = FadeWord(base + 3 * x, target + 3 * x, keep, take);
  }
  // Pixels x..x+7 take bytes 3x..3x+23; the second load reads four beyond them, into the two
  // pixels after, so at least two pixels are left for the caller to do one at a time.
  for (; x + 10 <= count; x += 8) {
    if constexpr (Streaming) {
      // A frame this large comes from memory: asking for the lines well ahead keeps both
      // pictures streaming in across page boundaries, where the processor's own prefetch stops.
      PrefetchAhead(base + 3 * std::size_t(x));
      PrefetchAhead(target + 3 * std::size_t(x));
    }
    const __m256i s = SpreadEightPixels(base + 3 * std::size_t(x), spread);
    const __m256i t = SpreadEightPixels(target + 3 * std::size_t(x), spread);
    Store32<Streaming>(out + x, FadeBytesAvx2(s, t, weights));
  }
  if constexpr (Streaming) _mm_sfence();
  return x;
}
#endif

// Copies the pixels from..to-1 of one screen row from their sources in the target. Unchecked:
// every source is known to lie inside the target, and a pixel's fourth byte may be written
// (the next pixel's first) except at `to` - 1.
#if defined(__x86_64__) || defined(__i386__)
// The unchecked span eight pixels at a time where the processor has AVX2, from the row's column
// products: the same products and rounding as below. A product minus (or plus) the row's term is
// rounded by adding 1.5 * 2^52, whose last place is 1: the sum is the nearest integer, a half going
// to the even one (1.5 * 2^52 is even), as the processor's conversion rounds, and its low 32 bits
// hold that integer. The byte offsets of the sources are worked out from the pivot's own place in
// 64-bit lanes whose low halves are exact (the caller makes sure the offsets fit in 32 bits).
struct PivotOffsets {
  const PivotRow& row;
  __m256d toInteger, dyS, dyC;
  __m256i stride;

  __attribute__((target("avx2"))) PivotOffsets(const PivotRow& r, int rowStride)
      : row(r),
        toInteger(_mm256_set1_pd(6755399441055744.0)),
        dyS(_mm256_set1_pd(r.dyS)),
        dyC(_mm256_set1_pd(r.dyC)),
        stride(_mm256_set1_epi64x(rowStride)) {}

  // Pixels x..x+3, each offset in the low half of a 64-bit lane.
  __attribute__((target("avx2"))) __m256i Four(int x) const {
    const __m256i sx = _mm256_castpd_si256(
        _mm256_add_pd(_mm256_sub_pd(_mm256_loadu_pd(row.columnC + x), dyS), toInteger));
    const __m256i sy = _mm256_castpd_si256(
        _mm256_add_pd(_mm256_add_pd(_mm256_loadu_pd(row.columnS + x), dyC), toInteger));
    return _mm256_add_epi64(_mm256_mul_epu32(sy, stride), _mm256_add_epi64(_mm256_add_epi64(sx, sx), sx));
  }

  // Pixels x..x+7, as eight 32-bit offsets in order.
  __attribute__((target("avx2"))) __m256i Eight(int x) const {
    // The low halves of both fours, in order [x, x+1, x+4, x+5 | x+2, x+3, x+6, x+7], then closed up.
    const __m256 lows = _mm256_shuffle_ps(_mm256_castsi256_ps(Four(x)), _mm256_castsi256_ps(Four(x + 4)), 0x88);
    return _mm256_permute4x64_epi64(_mm256_castps_si256(lows), 0xD8);
  }

  // The sources of pixels x..x+7 fetched with one gather from `centre` (the pivot's own place),
  // the three bytes of each word packed within each half and the halves closed up: 24 bytes.
  __attribute__((target("avx2"))) __m256i Gathered(int x, std::uintptr_t centre) const {
    const __m256i pack = _mm256_setr_epi8(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1,
                                          0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1);
    const __m256i closeUp = _mm256_setr_epi32(0, 1, 2, 4, 5, 6, 3, 7);
    const __m256i words = _mm256_i32gather_epi32(reinterpret_cast<const int*>(centre), Eight(x), 1);
    return _mm256_permutevar8x32_epi32(_mm256_shuffle_epi8(words, pack), closeUp);
  }
};

// Does the whole span from..to-1 when it has eight pixels or more and the row its column products
// (false, nothing done, otherwise). Eight pixels at a time, their sources fetched with one gather
// or with eight loads; the last eight end exactly at `to`, overlapping pixels already done with
// the same bytes, so a span of any length takes no narrower step and writes nothing past its end.
__attribute__((target("avx2"))) bool PivotSpanAvx2(std::uint8_t* out, const std::uint8_t* pixels,
                                                   int stride, const PivotRow& row, int from, int to,
                                                   bool gather) {
  if (to - from < 8 || row.columnC == nullptr || row.columnS == nullptr) return false;
  const PivotOffsets offsetsOf(row, stride);
  // The pivot's own place: it may lie outside the target (one past a side), so it is an address,
  // never dereferenced.
  const std::uintptr_t centre = reinterpret_cast<std::uintptr_t>(pixels) +
                                std::uintptr_t(std::intptr_t(row.CY) * stride + 3 * std::intptr_t(row.CX));
  const auto source = [centre](std::int32_t offset) {
    return reinterpret_cast<const std::uint8_t*>(centre + std::uintptr_t(offset));
  };
  alignas(32) std::int32_t offsets[8];
  int x = from;
  // While at least 32 bytes are left, whole writes: a gathered group as one 32-byte write whose
  // last 8 bytes run into the next pixels, loaded sources as eight overlapping words.
  for (; x + 11 <= to; x += 8) {
    std::uint8_t* to8 = out + 3 * std::size_t(x);
    if (gather) {
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(to8), offsetsOf.Gathered(x, centre));
    } else {
      _mm256_store_si256(reinterpret_cast<__m256i*>(offsets), offsetsOf.Eight(x));
      for (int i = 0; i < 8; ++i) std::memcpy(to8 + 3 * i, source(offsets[i]), 4);
    }
  }
  // The rest (one to ten pixels) as one or two groups written exactly, the last ending at `to`.
  for (; x < to; x += 8) {
    x = std::min(x, to - 8);
    std::uint8_t* to8 = out + 3 * std::size_t(x);
    if (gather) {
      const __m256i group = offsetsOf.Gathered(x, centre);
      _mm_storeu_si128(reinterpret_cast<__m128i*>(to8), _mm256_castsi256_si128(group));
      _mm_storel_epi64(reinterpret_cast<__m128i*>(to8 + 16), _mm256_extracti128_si256(group, 1));
    } else {
      _mm256_store_si256(reinterpret_cast<__m256i*>(offsets), offsetsOf.Eight(x));
      for (int i = 0; i < 7; ++i) std::memcpy(to8 + 3 * i, source(offsets[i]), 4);
      std::memcpy(to8 + 21, source(offsets[7]), 3);
    }
  }
  return true;
}
#endif

// gather: whether the AVX2 form fetches eight sources with one gather or four with four loads.
template <bool Checked>
void PivotSpanOnPath(KernelPath path, bool gather, std::uint8_t* out, const Bitmap& target, const PivotRow& row,
                     int from, int to) {
  const unsigned Wt = unsigned(target.Width()), Ht = unsigned(target.Height());
  const std::uint8_t* pixels = target.Row(0);
  const std::size_t stride = target.Stride();
  auto put = [&](int x, int sx, int sy) {
    const std::uint8_t* in = pixels + std::size_t(sy) * stride + 3 * std::size_t(unsigned(sx));
    if constexpr (Checked) {
      if (unsigned(sx) < Wt && unsigned(sy) < Ht) std::memcpy(out + 3 * std::size_t(x), in, 3);
    } else {
      // Whole words: a target pixel can be read as one (the bitmap's spare bytes).
      std::memcpy(out + 3 * std::size_t(x), in, 4);
    }
  };
#if defined(__x86_64__) || defined(__i386__)
  if (!Checked && path == KernelPath::Avx2 && stride * Ht < (std::size_t(1) << 30) &&
      PivotSpanAvx2(out, pixels, int(stride), row, from, to, gather))
    return;
#endif
  if (!Checked) --to;  // the last pixel is written with three bytes below
  int x = from;
#if defined(__SSE2__)
  if (path != KernelPath::Scalar) {
  // Two pixels at a time: the same products and the same rounding (the processor's, half to
  // even) as the single-pixel form, so the pixels are identical.
  const __m128d c = _mm_set1_pd(row.c), s = _mm_set1_pd(row.s);
  const __m128d dyS = _mm_set1_pd(row.dyS), dyC = _mm_set1_pd(row.dyC);
  const __m128d two = _mm_set1_pd(2.0);
  const __m128i centre = _mm_setr_epi32(row.CX, row.CX, row.CY, row.CY);
  __m128d dx = _mm_setr_pd(double(x - row.CX), double(x + 1 - row.CX));
  for (; x + 2 <= to; x += 2) {
    const __m128i sx = _mm_cvtpd_epi32(_mm_sub_pd(_mm_mul_pd(dx, c), dyS));
    const __m128i sy = _mm_cvtpd_epi32(_mm_add_pd(_mm_mul_pd(dx, s), dyC));
    alignas(16) int source[4];  // sx0, sx1, sy0, sy1
    _mm_store_si128(reinterpret_cast<__m128i*>(source),
                    _mm_add_epi32(_mm_unpacklo_epi64(sx, sy), centre));
    put(x, source[0], source[2]);
    put(x + 1, source[1], source[3]);
    dx = _mm_add_pd(dx, two);
  }
  }
#endif
  for (; x < to; ++x) put(x, row.SourceX(x), row.SourceY(x));
  if (!Checked && to >= from)
    std::memcpy(out + 3 * std::size_t(to),
                pixels + std::size_t(row.SourceY(to)) * stride + 3 * std::size_t(row.SourceX(to)), 3);
}


}  // namespace

KernelPath BestKernelPath() {
  static const KernelPath best = ProcessorsBest();
  return best;
}

KernelPath ActiveKernelPath() { return Active().load(std::memory_order_relaxed); }

bool ForceKernelPath(KernelPath path) {
  if (int(path) > int(BestKernelPath())) return false;
  Active().store(path, std::memory_order_relaxed);
  return true;
}

const char* KernelPathName(KernelPath path) {
  switch (path) {
    case KernelPath::Scalar: return "scalar";
    case KernelPath::Sse2: return "SSE2";
    case KernelPath::Avx2: return "AVX2";
  }
  return "?";
}

void FadeRow(std::uint8_t* screen, const std::uint8_t* base, const std::uint8_t* target, int n,
             unsigned keep, unsigned take) {
  FadeRowOnPath(ActiveKernelPath(), screen, base, target, n, keep, take);
}

void FadeRowToWords(std::uint32_t* out, const std::uint8_t* base, const std::uint8_t* target,
                    int count, unsigned keep, unsigned take, bool streaming) {
  const KernelPath path = ActiveKernelPath();
#if defined(__x86_64__) || defined(__i386__)
  if (path == KernelPath::Avx2) {
    int x = streaming ? FadeRowToWordsAvx2<true>(out, base, target, count, keep, take)
                      : FadeRowToWordsAvx2<false>(out, base, target, count, keep, take);
    for (; x < count; ++x) out[x] = FadeWord(base + 3 * x, target + 3 * x, keep, take);
    return;
  }
#endif
  // Elsewhere the row is blended into a row-sized scratch and converted while still in cache.
  thread_local std::vector<std::uint8_t> row;
  row.resize(3 * std::size_t(count));
  FadeRowOnPath(path, row.data(), base, target, 3 * count, keep, take);
  if (path == KernelPath::Scalar) BgrToXrgbRowPortable(row.data(), out, count);
  else if (streaming) BgrToXrgbRowStreaming(row.data(), out, count);
  else BgrToXrgbRow(row.data(), out, count);
}

void PivotSpanChecked(std::uint8_t* out, const Bitmap& target, const PivotRow& row, int from, int to) {
  PivotSpanOnPath<true>(ActiveKernelPath(), false, out, target, row, from, to);
}

void PivotSpanUnchecked(std::uint8_t* out, const Bitmap& target, const PivotRow& row, int from, int to) {
  const KernelPath path = ActiveKernelPath();
  PivotSpanOnPath<false>(path, path == KernelPath::Avx2 && PivotGathers(), out, target, row, from, to);
}

namespace {

// Microseconds of the fastest of a few pivots of a small picture's rows, fetching one way.
double PivotMicroseconds(const Bitmap& picture, std::vector<std::uint8_t>& row, bool gather) {
  // A quarter turn's worth of slant: sources from many rows, as at the middle of a pivot.
  const double c = std::cos(0.6), s = std::sin(0.6);
  std::vector<double> columnC(512), columnS(512);
  for (int x = 0; x < 512; ++x) {
    columnC[std::size_t(x)] = double(x - 256) * c;
    columnS[std::size_t(x)] = double(x - 256) * s;
  }
  double best = 1e300;
  for (int round = 0; round < 5; ++round) {
    const auto start = std::chrono::steady_clock::now();
    for (int y = 0; y < 48; ++y) {
      PivotRow pivot{c, s, 0, 0, 256, 256, 0, 0, columnC.data(), columnS.data()};
      pivot.dyS = double(y - 24) * pivot.s;
      pivot.dyC = double(y - 24) * pivot.c;
      PivotSpanOnPath<false>(KernelPath::Avx2, gather, row.data(), picture, pivot, 96, 416);
    }
    best = std::min(best, std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
  }
  return best;
}

bool MeasureWhetherGathersPay() {
  if (BestKernelPath() != KernelPath::Avx2) return false;
  Bitmap picture(512, 512);
  for (int y = 0; y < picture.Height(); ++y)
    for (std::size_t i = 0; i < picture.Stride(); ++i) picture.Row(y)[i] = std::uint8_t(i * 7 + std::size_t(y));
  std::vector<std::uint8_t> row(3 * 512 + 4);
  const double loads = PivotMicroseconds(picture, row, false);
  const double gathers = PivotMicroseconds(picture, row, true);
  return gathers <= loads;
}

}  // namespace

bool PivotGathers() {
  if (const int forced = GathersForced().load(std::memory_order_relaxed); forced >= 0) return forced != 0;
  static const bool pays = MeasureWhetherGathersPay();
  return pays;
}

void ForcePivotGathers(std::optional<bool> gather) {
  GathersForced().store(gather ? int(*gather) : -1, std::memory_order_relaxed);
}

}  // namespace morvale
