// MulDivFloor takes one integer path on every target; these cases run that very path on the
// 64-bit build, where a 32-bit build's operands near 2^31 and beyond 64-bit products meet it.
#include "raster/MulDivFloor.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <random>
#include <stdexcept>

namespace morvale {
namespace {

constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
constexpr std::int64_t k2To31 = std::int64_t{1} << 31;
constexpr std::int64_t k2To32 = std::int64_t{1} << 32;

TEST(MulDivFloor, ExactForEverySignSizeAndRounding) {
  struct Case {
    std::int64_t a, b, c, expected;
  } cases[] = {
      // Rounding toward minus infinity, for every sign combination.
      {7, 1, 2, 3}, {-7, 1, 2, -4}, {7, -1, 2, -4}, {7, 1, -2, -4}, {-7, -1, 2, 3},
      {-7, 1, -2, 3}, {7, -1, -2, 3}, {-7, -1, -2, -4}, {6, 1, 3, 2}, {-6, 1, 3, -2},
      {0, 5, 7, 0}, {0, -5, 7, 0}, {1, 1, 3, 0}, {-1, 1, 3, -1},
      // The nearest-pixel stretch: (2i + 1) * source / (2 * destination).
      {2 * 0 + 1, 640, 2 * 1920, 0}, {2 * 1919 + 1, 640, 2 * 1920, 639},
      {2 * 1000 + 1, 3, 2 * 7, 428},
      // Operands near 2^31, where a long double at 53 bits loses the last digits.
      {k2To31 - 1, k2To31 - 1, k2To31, k2To31 - 2}, {k2To31 + 1, k2To31 - 1, k2To31, k2To31 - 1},
      {k2To31, k2To31, k2To31 - 1, k2To31 + 1}, {-k2To31, k2To31 + 1, k2To31 - 1, -k2To31 - 3},
      {2 * k2To32 - 1, k2To32, 2 * k2To32, k2To32 - 1},  // product beyond 64 bits, just below
      {2 * k2To32 - 1, k2To32 - 1, 2 * k2To32, k2To32 - 2},
      {4294967291, 4294967279, 4294967295, 4294967275},  // primes below 2^32
      // The 64-bit extremes.
      {kMax, kMax, kMax, kMax}, {kMin, kMin, kMin, kMin}, {kMax, 2, 2, kMax}, {kMin, 1, 1, kMin},
      {kMin, -1, 2, std::int64_t{1} << 62}, {kMax, kMax - 1, kMax, kMax - 1},
      {kMax, -kMax, kMax, -kMax}, {kMin, 3, 4, -6917529027641081856}, {kMax, 3, -4, -6917529027641081856},
      {kMax, kMax, kMin, -kMax},
  };
  for (const Case& c : cases)
    EXPECT_EQ(MulDivFloor(c.a, c.b, c.c), c.expected) << c.a << " * " << c.b << " / " << c.c;
}

TEST(MulDivFloor, ThrowsForNoDivisorAndResultsBeyond64Bits) {
  struct Case {
    std::int64_t a, b, c;
  } cases[] = {
      {1, 1, 0}, {0, 0, 0}, {kMax, 2, 1}, {kMin, -1, 1}, {kMin, 1, -1}, {kMax, kMax, 1},
      {k2To32, k2To32, 1}, {kMin, kMin, -1},
  };
  for (const Case& c : cases)
    EXPECT_THROW(MulDivFloor(c.a, c.b, c.c), std::overflow_error) << c.a << " * " << c.b << " / " << c.c;
}

#ifdef __SIZEOF_INT128__
// Against the compiler's 128-bit arithmetic, on operands of every size and sign.
TEST(MulDivFloor, AgreesWith128BitArithmetic) {
  std::mt19937_64 random(7);
  for (int i = 0; i < 200000; ++i) {
    auto operand = [&random] {
      const int bits = int(random() % 64);
      const std::int64_t v = std::int64_t(random() >> (63 - bits));
      return random() % 2 ? -v : v;
    };
    const std::int64_t a = operand(), b = operand(), c = operand();
    if (c == 0) continue;
    const __int128 product = __int128{a} * b;
    __int128 q = product / c;
    if (product % c != 0 && ((product < 0) != (c < 0))) --q;
    if (q < kMin || q > kMax) {
      ASSERT_THROW(MulDivFloor(a, b, c), std::overflow_error) << a << " * " << b << " / " << c;
    } else {
      ASSERT_EQ(MulDivFloor(a, b, c), std::int64_t(q)) << a << " * " << b << " / " << c;
    }
  }
}
#endif

}  // namespace
}  // namespace morvale
