#pragma once
// The rounded multiply-divide and the one process-wide random generator.
#include <cstdint>

namespace morvale {

// a * b / c with a 64-bit intermediate, rounded to nearest, halves away from zero.
// c == 0, or a result outside 32 bits, gives -1.
int MulDiv(int a, int b, int c);

// Uniform in 0 .. n-1; Random(0) == 0.
int Random(int n);
// Re-seeds from the time of day, in milliseconds since midnight.
void Randomize();
// Re-seeds with a fixed value, for reproducible runs and tests.
void RandSeed(std::uint32_t seed);

}  // namespace morvale
