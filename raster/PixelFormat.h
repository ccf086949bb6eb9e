#pragma once
// Conversions between our 24-bit rows (blue, green, red) and the 32-bit pixels (0x00RRGGBB in
// the processor's byte order) that displays and image surfaces take.
#include <cstddef>
#include <cstdint>

namespace morvale {

// Rows of 32-bit display pixels owned by someone else (a window's buffer): `stride` words from
// one row to the next.
struct XrgbPixels {
  std::uint32_t* pixels = nullptr;
  std::ptrdiff_t stride = 0;
  int width = 0, height = 0;

  std::uint32_t* Row(int y) const { return pixels + std::ptrdiff_t(y) * stride; }
};

// Whether an area of this many pixels is a frame larger than the processor's caches hold between
// two frames of a show: its display words are then best written past them (the streaming
// forms), since their reader, the display's server, fetches them from memory anyway.
constexpr bool FrameOutgrowsCaches(std::int64_t pixels) { return pixels >= (std::int64_t(1) << 20); }

// Converts count pixels from `from` (3 bytes each) to `to` (one word each, top byte 0).
// Uses the SSSE3 byte shuffle when the processor has it.
void BgrToXrgbRow(const std::uint8_t* from, std::uint32_t* to, int count);

// The same, writing the words straight to memory past the caches (non-temporal stores): for
// areas far larger than the caches, whose reader is another process (the X server), it saves
// fetching every destination line before it is overwritten. The words are in memory when it
// returns.
void BgrToXrgbRowStreaming(const std::uint8_t* from, std::uint32_t* to, int count);

// The same one pixel at a time, for processors without SSSE3.
void BgrToXrgbRowPortable(const std::uint8_t* from, std::uint32_t* to, int count);

}  // namespace morvale
