/*
 * Converts rows of 3-byte blue, green, red pixels to 32-bit words with a zero top byte. Each entry
 * point checks the processor once and then uses either a one-pixel loop or an SSSE3 shuffle loop.
 * The shuffle loop does 16 pixels per pass and leaves the remainder to the portable loop. Its
 * streaming form first converts pixels singly up to a 16-byte boundary, then fences its stores.
 * Off x86, both entry points run the portable loop.
 */
#include "raster/PixelFormat.h"

#include <algorithm>
#include <cstdint>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define MORVALE_X86 1
#endif

namespace morvale {

void BgrToXrgbRowPortable(const std::uint8_t* from, std::uint32_t* to, int count) {
  // Byte 0 lands in bits 0-7 and byte 2 in bits 16-23, leaving the top byte zero.
  for (int x = 0; x < count; ++x, from += 3)
    to[x] = std::uint32_t(from[0]) | (std::uint32_t(from[1]) << 8) | (std::uint32_t(from[2]) << 16);
}

#ifdef MORVALE_X86
namespace {

template <bool Streaming>
__attribute__((target("ssse3"))) inline void StoreWords(std::uint32_t* to, __m128i words) {
  if constexpr (Streaming)
    _mm_stream_si128(reinterpret_cast<__m128i*>(to), words);
  else
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to), words);
}

// Sixteen pixels from three 16-byte loads: four groups of 12 bytes, each spread into four
// words by one shuffle. Nothing is read beyond the count * 3 bytes. Streaming stores need a
// 16-byte aligned destination: the pixels before it are converted one at a time.
template <bool Streaming>
__attribute__((target("ssse3"))) void BgrToXrgbRowSsse3(const std::uint8_t* from,
                                                        std::uint32_t* to, int count) {
  if constexpr (Streaming) {
    // This is the pixel count up to the next 16-byte boundary: for a destination address ending in
    // 8, (-address) % 16 is 8, so two pixels go singly. It is capped by count.
    const int head = std::min(count, int(-reinterpret_cast<std::uintptr_t>(to) % 16 / 4));
    BgrToXrgbRowPortable(from, to, head);
    from += 3 * head;
    to += head;
    count -= head;
  }
  // Each output word takes the next three source bytes in order, and an index of -1 makes the
  // shuffle write zero into the top byte.
  const __m128i spread = _mm_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1);
  int x = 0;
  for (; x + 16 <= count; x += 16, from += 48, to += 16) {
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + 16));
    const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + 32));
    StoreWords<Streaming>(to, _mm_shuffle_epi8(a, spread));
    // alignr joins bytes 12-15 of a with bytes 0-11 of b, so pixels 4 to 7, at bytes 12-23, start
    // the register.
    StoreWords<Streaming>(to + 4, _mm_shuffle_epi8(_mm_alignr_epi8(b, a, 12), spread));
    StoreWords<Streaming>(to + 8, _mm_shuffle_epi8(_mm_alignr_epi8(c, b, 8), spread));
    StoreWords<Streaming>(to + 12, _mm_shuffle_epi8(_mm_srli_si128(c, 4), spread));
  }
  // Streaming stores are weakly ordered; the fence makes them visible before the return.
  if constexpr (Streaming) _mm_sfence();
  BgrToXrgbRowPortable(from, to, count - x);
}

using RowConverter = void (*)(const std::uint8_t*, std::uint32_t*, int);

bool HasSsse3() {
  __builtin_cpu_init();
  return __builtin_cpu_supports("ssse3");
}

}  // namespace

void BgrToXrgbRow(const std::uint8_t* from, std::uint32_t* to, int count) {
  // The choice is made on the first call and kept in the static, so later calls skip the processor
  // check.
  static const RowConverter convert = HasSsse3() ? BgrToXrgbRowSsse3<false> : BgrToXrgbRowPortable;
  convert(from, to, count);
}

void BgrToXrgbRowStreaming(const std::uint8_t* from, std::uint32_t* to, int count) {
  static const RowConverter convert =
      HasSsse3() ? BgrToXrgbRowSsse3<true> : BgrToXrgbRowPortable;
  convert(from, to, count);
}
#else
void BgrToXrgbRow(const std::uint8_t* from, std::uint32_t* to, int count) {
  BgrToXrgbRowPortable(from, to, count);
}

void BgrToXrgbRowStreaming(const std::uint8_t* from, std::uint32_t* to, int count) {
  BgrToXrgbRowPortable(from, to, count);
}
#endif

}  // namespace morvale
