#pragma once
// Helpers for region tests: a brute-force pixel set to compare regions against, and a check of
// the representation rules every region keeps.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "raster/Region.h"

namespace morvale::test {

// Pixels of the window [0, size) x [0, size) shifted by origin, one flag each.
struct PixelSet {
  int origin = -4, size = 40;
  std::vector<std::uint8_t> in = std::vector<std::uint8_t>(std::size_t(size * size), 0);

  static PixelSet Of(const std::function<bool(int, int)>& member) {
    PixelSet s;
    for (int y = 0; y < s.size; ++y)
      for (int x = 0; x < s.size; ++x) s.in[std::size_t(y * s.size + x)] = member(x + s.origin, y + s.origin);
    return s;
  }
  static PixelSet Of(const Region& r) {
    return Of([&r](int x, int y) { return r.Contains(x, y); });
  }
  long long Count() const {
    long long n = 0;
    for (auto v : in) n += v;
    return n;
  }
  std::string Picture() const {
    std::string s;
    for (int y = 0; y < size; ++y) {
      for (int x = 0; x < size; ++x) s += in[std::size_t(y * size + x)] ? '#' : '.';
      s += '\n';
    }
    return s;
  }
  friend bool operator==(const PixelSet&, const PixelSet&) = default;
};

// Bands sorted and not overlapping, spans sorted and neither touching nor empty, no two touching
// bands with the same spans, no empty band: one pixel set, one representation.
inline ::testing::AssertionResult IsCanonical(const Region& r) {
  const auto& bands = r.Bands();
  const auto& spans = r.Spans();
  for (std::size_t b = 0; b < bands.size(); ++b) {
    const RegionBand& band = bands[b];
    if (band.top >= band.bottom) return ::testing::AssertionFailure() << "empty band " << b;
    if (band.count == 0) return ::testing::AssertionFailure() << "band " << b << " without spans";
    if (band.first + band.count > spans.size()) return ::testing::AssertionFailure() << "band " << b << " overruns";
    for (std::uint32_t k = 0; k < band.count; ++k) {
      const RegionSpan& s = spans[band.first + k];
      if (s.left >= s.right) return ::testing::AssertionFailure() << "empty span in band " << b;
      if (k > 0 && spans[band.first + k - 1].right >= s.left)
        return ::testing::AssertionFailure() << "touching spans in band " << b;
    }
    if (b > 0) {
      const RegionBand& prev = bands[b - 1];
      if (prev.bottom > band.top) return ::testing::AssertionFailure() << "bands overlap at " << b;
      if (prev.bottom == band.top && prev.count == band.count &&
          std::equal(spans.begin() + prev.first, spans.begin() + prev.first + prev.count,
                     spans.begin() + band.first))
        return ::testing::AssertionFailure() << "bands " << b - 1 << " and " << b << " not merged";
    }
  }
  return ::testing::AssertionSuccess();
}

}  // namespace morvale::test
