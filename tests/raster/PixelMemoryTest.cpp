// Large bitmaps are handed to the installed advice before any pixel is written; small ones and
// bitmaps made while none is installed are not.
#include <cstddef>
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "raster/Bitmap.h"
#include "raster/PixelMemory.h"

namespace morvale {
namespace {

struct Advised {
  const void* block;
  std::size_t bytes;
  bool untouched;  // every byte still zero when the advice came
};
std::vector<Advised> advised;

void Record(void* block, std::size_t bytes) {
  const auto* p = static_cast<const std::uint8_t*>(block);
  bool zero = true;
  for (std::size_t i = 0; i < bytes && zero; i += 4096) zero = p[i] == 0;
  advised.push_back({block, bytes, zero});
}

class PixelMemory : public ::testing::Test {
 protected:
  void SetUp() override {
    advised.clear();
    SetLargeBlockAdvice(Record);
  }
  void TearDown() override { SetLargeBlockAdvice(nullptr); }
};

TEST_F(PixelMemory, OnlyLargeBitmapsAreAdvisedAndTheWholeBlockBeforeItsPixels) {
  struct Case {
    int width, height;
    bool advised;
  };
  const Case cases[] = {
      {3840, 2160, true},  // a 4K screen
      {1400, 1000, true},  // 4.2 MB, just above the line
      {1000, 1000, false}, // 3 MB
      {1, 1, false},
      {0, 0, false},
  };
  for (const Case& c : cases) {
    advised.clear();
    Bitmap bitmap(c.width, c.height);
    ASSERT_EQ(advised.size(), c.advised ? 1u : 0u) << c.width << "x" << c.height;
    if (!c.advised) continue;
    EXPECT_EQ(advised[0].block, bitmap.Row(0));
    EXPECT_GE(advised[0].bytes, bitmap.Stride() * std::size_t(c.height));
    EXPECT_TRUE(advised[0].untouched);
  }
}

TEST_F(PixelMemory, ACopyOfALargeBitmapIsAdvisedToo) {
  Bitmap original(3000, 2000);
  advised.clear();
  const Bitmap copy(original);
  ASSERT_EQ(advised.size(), 1u);
  EXPECT_EQ(advised[0].block, copy.Row(0));
}

TEST_F(PixelMemory, NothingIsAdvisedOnceTheAdviceIsRemoved) {
  SetLargeBlockAdvice(nullptr);
  const Bitmap bitmap(3840, 2160);
  EXPECT_TRUE(advised.empty());
}

}  // namespace
}  // namespace morvale
