#pragma once
// Package bytes for the tests, put together by hand so the reader is checked against the layout
// itself rather than against morvale-pack.
#include <cstdint>
#include <string>
#include <vector>

namespace morvale::test {

inline std::string LittleEndian32(std::int32_t v) {
  std::string out(4, '\0');
  for (int b = 0; b < 4; ++b) out[static_cast<std::size_t>(b)] = static_cast<char>((static_cast<std::uint32_t>(v) >> (8 * b)) & 0xFF);
  return out;
}

inline std::string Trailer(std::int32_t manifestLength, std::int32_t flag) {
  return LittleEndian32(manifestLength) + LittleEndian32(flag);
}

struct PackageBytes {
  std::string player = "#!player program bytes#";
  std::string manifest;
  std::vector<std::string> stored;  // in reading order: the first lies just before the manifest
  std::int32_t flag = 1;

  std::string Bytes() const {
    std::string out = player;
    for (auto it = stored.rbegin(); it != stored.rend(); ++it) out += *it;
    return out + manifest + Trailer(static_cast<std::int32_t>(manifest.size()), flag);
  }
};

}  // namespace morvale::test
