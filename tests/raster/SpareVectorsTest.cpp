// Storage handed from one vector to the next on a thread: what ends is kept (within bounds) and
// what is built next takes it, regions included.
#include <algorithm>
#include <cstddef>
#include <vector>

#include <gtest/gtest.h>

#include "raster/Region.h"
#include "raster/SpareVectors.h"

namespace morvale {
namespace {

// Takes from this thread's spare store until it hands back a vector with no capacity, which is how
// an empty store shows, so nothing kept by earlier tests on the thread is left.
template <class T>
void Drain() {
  while (SpareVectors<T>::OfThisThread().Take().capacity() != 0) {
  }
}

class SpareVectorsTest : public ::testing::Test {
 protected:
  // Each test compares buffer addresses, so every store these tests touch must start empty;
  // otherwise a buffer left by another test could be the one handed out.
  void SetUp() override {
    Drain<int>();
    Drain<RegionBand>();
    Drain<RegionSpan>();
  }
};

TEST_F(SpareVectorsTest, AScratchVectorTakesTheStorageTheLastOneLeft) {
  const int* storage = nullptr;
  {
    ScratchVector<int> first;
    first->assign(1000, 7);
    storage = first->data();
  }
  ScratchVector<int> second;
  EXPECT_TRUE(second->empty());
  EXPECT_GE(second->capacity(), 1000u);
  // An equal address shows the buffer that first left behind was handed on rather than a new one
  // allocated.
  EXPECT_EQ(second->data(), storage);
}

// Capacities 100 to 800 go in, and the four-mebibyte one holds one int more than that limit; the
// store keeps only the six largest under the limit, so 100, 200 and the huge one are dropped.
TEST_F(SpareVectorsTest, KeepsTheLargestFewAndNothingAboveFourMebibytes) {
  SpareVectors<int>& spare = SpareVectors<int>::OfThisThread();
  for (std::size_t n = 1; n <= 8; ++n) {
    std::vector<int> v;
    v.reserve(n * 100);
    spare.Give(v);
    EXPECT_EQ(v.capacity(), 0u) << "given back, the vector is left empty";
  }
  std::vector<int> huge;
  huge.reserve((std::size_t(4) << 20) / sizeof(int) + 1);
  spare.Give(huge);
  std::vector<std::size_t> kept;
  // Taking until a zero-capacity vector comes back collects everything kept and leaves the store
  // empty again.
  for (std::vector<int> v = spare.Take(); v.capacity() != 0; v = spare.Take()) kept.push_back(v.capacity());
  std::sort(kept.begin(), kept.end());
  EXPECT_EQ(kept, (std::vector<std::size_t>{300, 400, 500, 600, 700, 800}));
}

TEST_F(SpareVectorsTest, ARegionBuiltAfterOneEndedUsesItsStorageAndStaysEqual) {
  std::vector<Rect> pieces;
  // Rows four apart, with every other row shifted by four pixels, give many bands of many spans,
  // so the span buffer is large enough to be kept.
  for (int y = 0; y < 400; y += 4)
    for (int x = 0; x < 400; x += 8) pieces.push_back({x + y % 8, y, x + y % 8 + 5, y + 3});
  const RegionSpan* storage = nullptr;
  Region expected;
  {
    const Region first = Region::FromRects(pieces);
    storage = first.Spans().data();
    expected = first;  // a copy, with storage of its own
    EXPECT_NE(expected.Spans().data(), storage);
  }
  const Region second = Region::FromRects(pieces);
  EXPECT_EQ(second.Spans().data(), storage);
  EXPECT_EQ(second, expected);

  // Assigned over, a region gives its storage on; moved from, it is empty.
  Region target = Region::FromRect(0, 0, 10, 10);
  Region moved = Region::FromRects(pieces);
  target = std::move(moved);
  EXPECT_EQ(target, expected);
  EXPECT_TRUE(moved.Empty());
  Region want;
  Region::Combine(want, expected, Region::FromRect(0, 0, 100, 100), Region::Mode::Intersect);
  // Target is both the result and a source here; the result must match the one computed into a
  // separate region.
  Region::Combine(target, target, Region::FromRect(0, 0, 100, 100), Region::Mode::Intersect);
  EXPECT_EQ(target, want);
  // The last row starting inside the square, at y 96, ends at 99; pieces at x 96 reach past 100
  // and are cut there.
  EXPECT_EQ(target.Bounds(), (Rect{0, 0, 100, 99}));
}

}  // namespace
}  // namespace morvale
