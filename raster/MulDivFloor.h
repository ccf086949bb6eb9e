#pragma once
// floor(a * b / c) in exact integer arithmetic on every target. The product is formed as 128
// bits from 32-bit halves and divided in 64-bit steps, so 32-bit builds (no 128-bit integer)
// and 64-bit builds take the same path and give the same pixels; no floating point is
// involved, whatever precision the x87 unit is set to.
#include <cstdint>
#include <limits>
#include <stdexcept>

namespace morvale {

namespace muldiv_detail {

struct U128 {
  std::uint64_t high = 0, low = 0;
};

constexpr U128 MultiplyWide(std::uint64_t a, std::uint64_t b) {
  const std::uint64_t aLow = a & 0xFFFFFFFFu, aHigh = a >> 32;
  const std::uint64_t bLow = b & 0xFFFFFFFFu, bHigh = b >> 32;
  const std::uint64_t lowLow = aLow * bLow, lowHigh = aLow * bHigh;
  const std::uint64_t highLow = aHigh * bLow, highHigh = aHigh * bHigh;
  // The middle column: at most three 32-bit values, so it cannot overflow 64 bits.
  const std::uint64_t middle = (lowLow >> 32) + (lowHigh & 0xFFFFFFFFu) + (highLow & 0xFFFFFFFFu);
  return {highHigh + (lowHigh >> 32) + (highLow >> 32) + (middle >> 32),
          (middle << 32) | (lowLow & 0xFFFFFFFFu)};
}

// Quotient and remainder of n / d for n.high < d, so that the quotient fits in 64 bits.
struct Division {
  std::uint64_t quotient = 0, remainder = 0;
};

constexpr Division DivideWide(U128 n, std::uint64_t d) {
  if (n.high == 0) return {n.low / d, n.low % d};  // the usual case: the product fits in 64 bits
  // Long division one bit at a time; the running remainder stays below d, and the bit shifted
  // out of it on the way stands for 2^64, more than any d.
  std::uint64_t remainder = n.high, quotient = 0;
  for (int bit = 63; bit >= 0; --bit) {
    const bool carry = (remainder >> 63) != 0;
    remainder = (remainder << 1) | ((n.low >> bit) & 1u);
    quotient <<= 1;
    if (carry || remainder >= d) {
      remainder -= d;
      quotient |= 1u;
    }
  }
  return {quotient, remainder};
}

constexpr std::uint64_t Magnitude(std::int64_t v) {
  return v < 0 ? std::uint64_t{0} - std::uint64_t(v) : std::uint64_t(v);
}

}  // namespace muldiv_detail

// floor(a * b / c): rounds toward minus infinity for every sign. Throws std::overflow_error
// when c is 0 or the result does not fit in 64 bits.
constexpr std::int64_t MulDivFloor(std::int64_t a, std::int64_t b, std::int64_t c) {
  using namespace muldiv_detail;
  if (c == 0) throw std::overflow_error("MulDivFloor: division by zero");
  const std::uint64_t divisor = Magnitude(c);
  const U128 product = MultiplyWide(Magnitude(a), Magnitude(b));
  if (product.high >= divisor) throw std::overflow_error("MulDivFloor: result beyond 64 bits");
  const Division d = DivideWide(product, divisor);
  const bool negative = (product.high | product.low) != 0 && (((a < 0) != (b < 0)) != (c < 0));
  constexpr std::uint64_t kMaxPositive = std::uint64_t(std::numeric_limits<std::int64_t>::max());
  if (!negative) {
    if (d.quotient > kMaxPositive) throw std::overflow_error("MulDivFloor: result beyond 64 bits");
    return std::int64_t(d.quotient);
  }
  // A negative quotient with a remainder lies one further down.
  if (d.quotient > kMaxPositive) {
    if (d.quotient == kMaxPositive + 1 && d.remainder == 0) return std::numeric_limits<std::int64_t>::min();
    throw std::overflow_error("MulDivFloor: result beyond 64 bits");
  }
  const std::uint64_t magnitude = d.quotient + (d.remainder != 0 ? 1u : 0u);
  return magnitude == kMaxPositive + 1 ? std::numeric_limits<std::int64_t>::min() : -std::int64_t(magnitude);
}

}  // namespace morvale
