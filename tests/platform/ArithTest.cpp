/*
 * Tests MulDiv's rounding and its -1 result for a zero divisor or an overflowing quotient, and
 * Random's range, repeatability and spread. Each Random test seeds first, since the sequence
 * depends on the last RandSeed.
 */
#include "platform/Arith.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

namespace morvale {
namespace {

// Halves round away from zero: 10*1/4 = 2.5 gives 3, -10/4 gives -3, 5/3 gives 2, 4/3 gives 1.
// INT_MAX*3/2 exceeds int, so the result is -1.
TEST(MulDiv, RoundsHalvesAwayFromZero) {
  struct Case {
    int a, b, c, expected;
  } cases[] = {
      {10, 1, 4, 3},    {-10, 1, 4, -3}, {10, 1, -4, -3}, {-10, -1, -4, -3}, {10, -1, -4, 3},
      {7, 1, 2, 4},     {-7, 1, 2, -4},  {5, 1, 3, 2},    {4, 1, 3, 1},      {-5, 1, 3, -2},
      {100, 50, 100, 50}, {0, 5, 7, 0},  {1, 1, 3, 0},    {2, 1, 3, 1},      {1, 1, 2, 1},
      {65536, 65536, 65536, 65536},                       // the product needs 64 bits
      {INT_MAX, INT_MAX, INT_MAX, INT_MAX}, {INT_MIN, 1, 1, INT_MIN}, {INT_MAX, 3, 2, -1},
      {1, 1, 0, -1},    {0, 0, 0, -1},   {INT_MIN, -1, 1, -1},  // c = 0 and overflow give -1
  };
  for (const Case& c : cases) EXPECT_EQ(MulDiv(c.a, c.b, c.c), c.expected) << c.a << "*" << c.b << "/" << c.c;
}

TEST(Random, StaysBelowTheBoundAndZeroForNoChoice) {
  RandSeed(1);
  EXPECT_EQ(Random(0), 0);
  EXPECT_EQ(Random(-5), 0);
  for (int i = 0; i < 1000; ++i) EXPECT_EQ(Random(1), 0);
  // 1 << 30 and INT_MAX test the top of the range.
  for (int n : {2, 3, 7, 100, 1 << 30, INT_MAX})
    for (int i = 0; i < 2000; ++i) {
      const int r = Random(n);
      ASSERT_GE(r, 0);
      ASSERT_LT(r, n);
    }
}

TEST(Random, ReseedingRepeatsTheSequence) {
  auto draw = [] {
    std::vector<int> v;
    for (int i = 0; i < 50; ++i) v.push_back(Random(1000));
    return v;
  };
  RandSeed(42);
  const auto first = draw();
  RandSeed(42);
  EXPECT_EQ(draw(), first);
  RandSeed(43);
  EXPECT_NE(draw(), first);
}

TEST(Random, IsUniform) {
  RandSeed(12345);
  constexpr int kBuckets = 10, kDraws = 100000;
  int count[kBuckets] = {};
  for (int i = 0; i < kDraws; ++i) ++count[Random(kBuckets)];
  double chi2 = 0;
  // Each bucket expects kDraws / kBuckets = 10000 draws; chi2 sums the squared deviations divided
  // by that expectation.
  for (int c : count) chi2 += double(c - kDraws / kBuckets) * (c - kDraws / kBuckets) / (kDraws / kBuckets);
  EXPECT_LT(chi2, 27.9);  // 99.9% point for 9 degrees of freedom
}

}  // namespace
}  // namespace morvale
