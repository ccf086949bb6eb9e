#include "platform/Arith.h"

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <limits>

namespace morvale {

int MulDiv(int a, int b, int c) {
  if (c == 0) return -1;
  const long long product = (long long)a * b;
  long long quotient = product / c;
  const long long remainder = product % c;
  // Halves round away from zero: the remainder carries the sign of the product.
  if (2 * std::llabs(remainder) >= std::llabs((long long)c))
    quotient += ((product < 0) != (c < 0)) ? -1 : 1;
  if (quotient < std::numeric_limits<int>::min() || quotient > std::numeric_limits<int>::max()) return -1;
  return int(quotient);
}

namespace {

// The process's one pseudo-random generator (xorshift128+, seeded through splitmix64): a few
// nanoseconds a draw, so the pixel styles can draw hundreds of thousands a frame.
struct Generator {
  std::uint64_t s0 = 0x9E3779B97F4A7C15ull, s1 = 0xBF58476D1CE4E5B9ull;

  void Seed(std::uint64_t seed) {
    auto splitmix = [&seed] {
      std::uint64_t z = (seed += 0x9E3779B97F4A7C15ull);
      z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
      z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
      return z ^ (z >> 31);
    };
    s0 = splitmix();
    s1 = splitmix();
    if ((s0 | s1) == 0) s1 = 1;
  }
  std::uint64_t Next() {
    std::uint64_t x = s0;
    const std::uint64_t y = s1;
    s0 = y;
    x ^= x << 23;
    s1 = x ^ y ^ (x >> 17) ^ (y >> 26);
    return s1 + y;
  }
};

Generator generator;

}  // namespace

int Random(int n) {
  if (n <= 0) return 0;
  // Lemire's multiply-and-reject: uniform without a division on the common path.
  const std::uint32_t bound = std::uint32_t(n);
  std::uint64_t m = std::uint64_t(std::uint32_t(generator.Next() >> 32)) * bound;
  if (std::uint32_t(m) < bound) {
    const std::uint32_t threshold = std::uint32_t(-bound) % bound;
    while (std::uint32_t(m) < threshold) m = std::uint64_t(std::uint32_t(generator.Next() >> 32)) * bound;
  }
  return int(m >> 32);
}

void Randomize() {
  const auto now = std::chrono::system_clock::now();
  const std::time_t t = std::chrono::system_clock::to_time_t(now);
  std::tm local{};
#ifdef _WIN32
  localtime_s(&local, &t);
#else
  localtime_r(&t, &local);
#endif
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
  RandSeed(std::uint32_t(((local.tm_hour * 60 + local.tm_min) * 60 + local.tm_sec) * 1000 + ms));
}

void RandSeed(std::uint32_t seed) { generator.Seed(seed); }

}  // namespace morvale
