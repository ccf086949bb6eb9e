#pragma once
// Checks the decoder tests share: pixels against an expected colour rule, errors by their words.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "raster/Bitmap.h"
#include "raster/ImageLimits.h"
#include "raster/Raster.h"

namespace morvale::test {

inline TColor PixelAt(const Bitmap& b, int x, int y) {
  const std::uint8_t* p = b.Row(y) + x * 3;
  return RGB(p[2], p[1], p[0]);
}

// Every pixel within `tolerance` levels of colour(x, y) in each channel.
inline ::testing::AssertionResult HasPixels(const Bitmap& b, int w, int h, const std::function<TColor(int, int)>& colour,
                                            int tolerance = 0) {
  if (b.Width() != w || b.Height() != h)
    return ::testing::AssertionFailure() << "size " << b.Width() << "x" << b.Height() << ", wanted " << w << "x" << h;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const TColor got = PixelAt(b, x, y), want = colour(x, y);
      if (std::abs(RedOf(got) - RedOf(want)) > tolerance || std::abs(GreenOf(got) - GreenOf(want)) > tolerance ||
          std::abs(BlueOf(got) - BlueOf(want)) > tolerance)
        return ::testing::AssertionFailure() << "pixel " << x << "," << y << " is " << std::hex << got << ", wanted "
                                             << want;
    }
  return ::testing::AssertionSuccess();
}

// decode() must throw std::runtime_error whose text holds `words`.
inline void ExpectFailure(const std::function<void()>& decode, const std::string& words) {
  try {
    decode();
    ADD_FAILURE() << "no error; wanted one saying \"" << words << "\"";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find(words), std::string::npos) << e.what();
  }
}

// Bytes a decoder must refuse (within these limits) with an error holding `words`.
struct Refusal {
  const char* name;
  std::vector<std::uint8_t> bytes;
  ImageLimits limits;
  const char* words;
};
template <class Decode>
void ExpectRefusals(Decode decode, const std::vector<Refusal>& cases) {
  for (const Refusal& c : cases) {
    SCOPED_TRACE(c.name);
    ExpectFailure([&] { decode(c.bytes, c.limits); }, c.words);
  }
}

// n bytes of no format: a fixed run of multiples of a step.
inline std::vector<std::uint8_t> Garbage(int n, int step = 71) {
  std::vector<std::uint8_t> bytes;
  for (int i = 0; i < n; ++i) bytes.push_back(std::uint8_t(i * step + 5));
  return bytes;
}

// Flat 16x16 blocks of distinct colours, which lossy encoders keep within a few levels.
inline Bitmap Blocks(int w, int h) {
  Bitmap b(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const TColor c = RGB(std::uint8_t(60 * (x / 16) + 20), std::uint8_t(90 * (y / 16) + 10), std::uint8_t(200 - 40 * (x / 16)));
      std::uint8_t* p = b.Row(y) + x * 3;
      p[0] = BlueOf(c), p[1] = GreenOf(c), p[2] = RedOf(c);
    }
  return b;
}

}  // namespace morvale::test
