#pragma once
// Picture files made in the tests: Windows bitmaps of every layout, and JPEG and GIF files
// encoded with the same libraries the decoders use (PNG and WebP: PngWebpFixtures.h).
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "raster/Bitmap.h"

namespace morvale::test {

using Bytes = std::vector<std::uint8_t>;

struct BmpLayout {
  int width = 0, height = 0;
  int bitsPerPixel = 24;
  bool topDown = false;
  std::uint32_t infoSize = 40;      // 12 (OS/2 core), 40, 52, 56, 108 or 124
  std::uint32_t compression = 0;    // 0 plain, 1 RLE8, 2 RLE4, 3 bit fields
  std::vector<std::uint32_t> masks;  // red, green, blue: in the header from 52 bytes on, else after it
  std::vector<std::array<std::uint8_t, 3>> palette;  // blue, green, red
  std::uint32_t coloursUsed = 0;
  // The stored value of a pixel: a palette index, a packed 16/32-bit value or 0xRRGGBB for 24 bits.
  std::function<std::uint32_t(int x, int y)> value;
};
// rleCodes: the pixel data of a run-length compressed bitmap (compression 1 or 2), stored as it
// stands in place of the values.
Bytes WriteBmp(const BmpLayout& layout, const std::optional<Bytes>& rleCodes = std::nullopt);

// Quality 100 keeps flat colours within a few levels.
Bytes EncodeJpeg(const Bitmap& image, bool progressive = false, int quality = 100);
Bytes EncodeGreyJpeg(int width, int height, const std::function<std::uint8_t(int, int)>& grey);
// The JPEG file with an EXIF block naming the orientation (1 to 8) right after its start.
Bytes WithExifOrientation(const Bytes& jpeg, int orientation, bool bigEndian = false);
// The JPEG file with an EXIF block holding when it was taken (DateTimeOriginal), date as written.
Bytes WithExifDateTaken(const Bytes& jpeg, const std::string& date, bool bigEndian = false);
// CMYK stored the Adobe way (inverted: 255 is no ink), as Photoshop writes it.
Bytes EncodeAdobeCmykJpeg(int width, int height, const std::function<std::array<std::uint8_t, 4>(int, int)>& inverted);

struct GifFrame {
  int left = 0, top = 0, width = 0, height = 0;
  bool interlace = false;
  int transparent = -1;
  std::vector<std::array<std::uint8_t, 3>> localPalette;  // red, green, blue; empty: global
  std::function<std::uint8_t(int x, int y)> index;
};
Bytes EncodeGif(int screenWidth, int screenHeight, const std::vector<std::array<std::uint8_t, 3>>& globalPalette,
                const std::vector<GifFrame>& frames);

void WriteFile(const std::string& path, const Bytes& bytes);
Bytes ReadFileBytes(const std::string& path);

}  // namespace morvale::test
