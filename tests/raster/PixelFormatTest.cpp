#include "raster/PixelFormat.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace morvale {
namespace {

// Every length around the 16-pixel blocks of the vector path, from every start within a block,
// with a guard word after the row that no conversion may touch.
TEST(BgrToXrgb, EveryLengthAndStartGivesThePixelsAndNothingMore) {
  constexpr int kMax = 70;
  std::vector<std::uint8_t> bgr(3 * (kMax + 16));
  for (std::size_t i = 0; i < bgr.size(); ++i) bgr[i] = std::uint8_t(i * 37 + 11);
  for (auto* convert : {&BgrToXrgbRow, &BgrToXrgbRowPortable}) {
    for (int start = 0; start < 16; ++start) {
      for (int count = 0; count <= kMax; ++count) {
        std::vector<std::uint32_t> out(std::size_t(count) + 1, 0xDEADBEEF);
        const std::uint8_t* from = bgr.data() + 3 * start;
        convert(from, out.data(), count);
        for (int x = 0; x < count; ++x) {
          const std::uint32_t expected = std::uint32_t(from[3 * x]) |
                                         (std::uint32_t(from[3 * x + 1]) << 8) |
                                         (std::uint32_t(from[3 * x + 2]) << 16);
          ASSERT_EQ(out[std::size_t(x)], expected) << "start " << start << " count " << count << " x " << x;
        }
        ASSERT_EQ(out[std::size_t(count)], 0xDEADBEEFu) << "start " << start << " count " << count;
      }
    }
  }
}

}  // namespace
}  // namespace morvale
