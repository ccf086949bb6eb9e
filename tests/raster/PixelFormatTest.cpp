#include "raster/PixelFormat.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <vector>

namespace morvale {
namespace {

// Every length around the 16-pixel blocks of the vector path, from every start within a block,
// into every word of a 16-byte line (the streaming form aligns its stores), with a guard word
// on each side of the row that no conversion may touch.
TEST(BgrToXrgb, EveryLengthAndStartGivesThePixelsAndNothingMore) {
  constexpr int kMax = 70;
  std::vector<std::uint8_t> bgr(3 * (kMax + 16));
  for (std::size_t i = 0; i < bgr.size(); ++i) bgr[i] = std::uint8_t(i * 37 + 11);
  for (auto* convert : {&BgrToXrgbRow, &BgrToXrgbRowStreaming, &BgrToXrgbRowPortable}) {
    for (int start = 0; start < 16; ++start) {
      for (int count = 0; count <= kMax; ++count) {
        for (int word = 0; word < 4; ++word) {
          alignas(16) std::uint32_t out[kMax + 8];
          std::fill(std::begin(out), std::end(out), 0xDEADBEEF);
          const std::uint8_t* from = bgr.data() + 3 * start;
          std::uint32_t* to = out + 4 + word;
          convert(from, to, count);
          for (int x = 0; x < count; ++x) {
            const std::uint32_t expected = std::uint32_t(from[3 * x]) |
                                           (std::uint32_t(from[3 * x + 1]) << 8) |
                                           (std::uint32_t(from[3 * x + 2]) << 16);
            ASSERT_EQ(to[x], expected) << "start " << start << " count " << count << " word " << word << " x " << x;
          }
          ASSERT_EQ(to[-1], 0xDEADBEEFu) << "start " << start << " count " << count << " word " << word;
          ASSERT_EQ(to[count], 0xDEADBEEFu) << "start " << start << " count " << count << " word " << word;
        }
      }
    }
  }
}

}  // namespace
}  // namespace morvale
