/*
 * Decodes a Windows bitmap file into a Bitmap, keeping the file's blue, green, red byte order in
 * each output pixel. Fields gives bounds-checked little-endian reads, ReadHeader validates the
 * header and works out the palette offset and bit-field masks, and DecodeBmp then reads the
 * palette and finds the pixel data. Run-length data goes whole to DecodeBmpRle; any other data is
 * converted row by row, keeping only every step-th row and column when the picture is above the
 * pixel budget.
 */
#include "raster/decoders/BmpDecoder.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <vector>
#include <string>

#include "raster/decoders/BmpRle.h"

namespace morvale {

namespace {

// Little-endian fields at checked offsets: a file that ends early is reported, never overrun.
class Fields {
 public:
  explicit Fields(ImageBytes data) : data_(data) {}
  std::size_t Size() const { return data_.size(); }
  const std::uint8_t* At(std::uint64_t offset, std::uint64_t length) const {
    // Comparing length with size minus offset, never offset plus length, means the sum cannot wrap
    // around. For example, offset 10 and length 2^64-5 on a 20-byte file is refused.
    if (offset > data_.size() || length > data_.size() - offset) throw std::runtime_error("bitmap file is truncated");
    return data_.data() + offset;
  }
  std::uint16_t U16(std::uint64_t offset) const {
    const std::uint8_t* p = At(offset, 2);
    return std::uint16_t(p[0] | (p[1] << 8));
  }
  std::uint32_t U32(std::uint64_t offset) const {
    const std::uint8_t* p = At(offset, 4);
    return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) | (std::uint32_t(p[3]) << 24);
  }
  // The same four bytes read as signed, so a negative height (rows stored top-down) comes out
  // negative.
  std::int32_t I32(std::uint64_t offset) const { return std::int32_t(U32(offset)); }

 private:
  ImageBytes data_;
};

enum Compression : std::uint32_t { kRgb = 0, kRle8 = 1, kRle4 = 2, kBitFields = 3, kJpeg = 4, kPng = 5, kAlphaBitFields = 6 };

// The info header follows the 14-byte file header, so the header's width field at byte 4 of the
// info header sits at offset 18.
constexpr std::uint64_t kFileHeaderSize = 14;

// One colour channel of a 16- or 32-bit pixel, scaled to 0..255.
struct Channel {
  std::uint32_t mask = 0;
  int shift = 0;
  std::uint32_t max = 0;

  // shift is the position of the mask's lowest set bit, and max is the channel's largest raw
  // value. Mask 0x7C00 gives shift 10 and max 31.
  explicit Channel(std::uint32_t m) : mask(m) {
    if (mask == 0) return;
    shift = std::countr_zero(mask);
    max = mask >> shift;
  }
  std::uint8_t Of(std::uint32_t pixel) const {
    if (max == 0) return 0;
    const std::uint64_t v = (pixel & mask) >> shift;
    // Rounds to the nearest value in 0..255. Raw 16 of max 31 gives (16*255+15)/31 = 132, and raw
    // 31 gives 255.
    return std::uint8_t((v * 255 + max / 2) / max);
  }
};

struct Header {
  long long width = 0, height = 0;  // height < 0: rows stored top-down
  int bitsPerPixel = 0;
  std::uint32_t compression = kRgb;
  std::uint32_t coloursUsed = 0;
  // In the order red, green, blue.
  std::uint32_t masks[3] = {};
  bool masksGiven = false;
  std::uint64_t paletteOffset = 0;
  int paletteEntrySize = 4;
};

Header ReadHeader(const Fields& f) {
  if (f.Size() < 2 || f.At(0, 2)[0] != 'B' || f.At(0, 2)[1] != 'M') throw std::runtime_error("not a bitmap file");
  const std::uint32_t infoSize = f.U32(kFileHeaderSize);
  Header h;
  if (infoSize == 12) {  // the OS/2 core header: 16-bit sizes, 3-byte palette entries
    h.width = f.U16(18);
    h.height = f.U16(20);
    h.bitsPerPixel = f.U16(24);
    h.paletteEntrySize = 3;
  } else if (infoSize >= 40 && infoSize <= 1024) {
    h.width = f.I32(18);
    h.height = f.I32(22);
    h.bitsPerPixel = f.U16(28);
    h.compression = f.U32(30);
    h.coloursUsed = f.U32(46);
    if (infoSize == 64 && h.compression != kRgb)  // OS/2 2.x numbers its compressions differently
      throw std::runtime_error("compressed OS/2 bitmaps are not supported");
  } else {
    throw std::runtime_error("unknown bitmap header size " + std::to_string(infoSize));
  }
  // The palette, or the masks after a plain header, starts right after the info header.
  h.paletteOffset = kFileHeaderSize + infoSize;
  switch (h.compression) {
    case kRgb: break;
    case kBitFields:
    case kAlphaBitFields: {
      if (h.bitsPerPixel != 16 && h.bitsPerPixel != 32)
        throw std::runtime_error("bit-field masks need 16 or 32 bits per pixel");
      // The later headers hold the masks; after the plain header they follow it.
      const std::uint64_t at = infoSize >= 52 ? kFileHeaderSize + 40 : h.paletteOffset;
      for (int i = 0; i < 3; ++i) h.masks[i] = f.U32(at + 4 * i);
      h.masksGiven = true;
      // After a 40-byte header, the palette comes after the three masks, plus a fourth mask for
      // alpha.
      if (infoSize < 52) h.paletteOffset += h.compression == kAlphaBitFields ? 16 : 12;
      break;
    }
    case kRle8:
    case kRle4:
      if (h.bitsPerPixel != (h.compression == kRle8 ? 8 : 4))
        throw std::runtime_error("run-length compression " + std::to_string(h.compression) + " does not match " +
                                 std::to_string(h.bitsPerPixel) + " bits per pixel");
      if (h.height < 0) throw std::runtime_error("run-length compressed bitmaps cannot be stored top-down");
      break;
    case kJpeg:
    case kPng: throw std::runtime_error("bitmaps holding JPEG or PNG data are not supported");
    default: throw std::runtime_error("unknown bitmap compression " + std::to_string(h.compression));
  }
  switch (h.bitsPerPixel) {
    case 1: case 4: case 8: case 16: case 24: case 32: break;
    default: throw std::runtime_error("unsupported bitmap depth of " + std::to_string(h.bitsPerPixel) + " bits");
  }
  return h;
}

}  // namespace

Bitmap DecodeBmp(ImageBytes data, const ImageLimits& limits) {
  const Fields f(data);
  const Header h = ReadHeader(f);
  // The row count is taken from a long long, so negating even the most negative 32-bit height does
  // not overflow.
  const long long rows = h.height < 0 ? -h.height : h.height;
  CheckImageSize(h.width, rows, limits);

  // Palette: entries blue, green, red (and a reserved byte); indices past it are black.
  BmpPalette palette;
  if (h.bitsPerPixel <= 8) {
    const std::uint32_t full = 1u << h.bitsPerPixel;
    // If coloursUsed is 0 or larger than the depth allows, the palette is full. At 8 bits with
    // coloursUsed 16, it has 16 entries; with 0, it has 256.
    palette.size = int(h.coloursUsed == 0 || h.coloursUsed > full ? full : h.coloursUsed);
    // Checks that every entry lies inside the file before any is copied.
    const std::uint8_t* p = f.At(h.paletteOffset, std::uint64_t(palette.size) * h.paletteEntrySize);
    for (int i = 0; i < palette.size; ++i, p += h.paletteEntrySize) std::memcpy(palette.colours[i], p, 3);
  }

  std::uint64_t pixelsAt = f.U32(10);
  // An offset of 0 is taken to mean the pixels follow the palette directly.
  if (pixelsAt == 0) pixelsAt = h.paletteOffset + std::uint64_t(palette.size) * h.paletteEntrySize;
  const int width = int(h.width);
  // Above the pixel budget only every step-th row and column is kept.
  const int step = ReductionStep(width, rows, limits.pixelBudget);
  if (h.compression == kRle8 || h.compression == kRle4) {
    // Run-length codes may jump anywhere in the picture, so it is decoded whole: a small file can
    // claim a huge one, and above the budget it is refused.
    if (step > 1) CheckWholeDecodeFits("run-length coded bitmap", width, rows, limits);
    Bitmap image(width, int(rows));
    // A zero-length At still checks that pixelsAt is no larger than the file size, so the length
    // given to DecodeBmpRle cannot underflow.
    const std::uint8_t* codes = f.At(pixelsAt, 0);
    DecodeBmpRle(ImageBytes(codes, f.Size() - pixelsAt), h.bitsPerPixel, palette, image);
    return image;
  }
  // Each row is padded to a multiple of 4 bytes. Width 3 at 24 bits gives (72+31)/32*4 = 12 bytes.
  const std::uint64_t stride = (std::uint64_t(h.width) * h.bitsPerPixel + 31) / 32 * 4;
  const std::uint8_t* pixels = f.At(pixelsAt, stride * std::uint64_t(rows));

  // Without masks in the file, 32-bit pixels are 8 bits per channel and 16-bit pixels are 5 bits
  // per channel.
  std::uint32_t masks[3] = {0x00FF0000, 0x0000FF00, 0x000000FF};  // red, green, blue
  if (h.bitsPerPixel == 16) masks[0] = 0x7C00, masks[1] = 0x03E0, masks[2] = 0x001F;
  if (h.masksGiven) std::memcpy(masks, h.masks, sizeof masks);
  const Channel red(masks[0]), green(masks[1]), blue(masks[2]);
  // These masks are the plain byte layout, so the fast path copies bytes without scaling.
  const bool plain32 = h.bitsPerPixel == 32 && masks[0] == 0x00FF0000 && masks[1] == 0x0000FF00 && masks[2] == 0x000000FF;

  Bitmap image(int(ReducedSide(width, step)), int(ReducedSide(rows, step)));
  std::vector<std::uint8_t> wholeRow(step > 1 ? std::size_t(width) * 3 : 0);
  for (long long r = 0; r < rows; ++r) {
    // In a bottom-up file, stored row 0 is the picture's last row, y = rows-1.
    const long long y = h.height < 0 ? r : rows - 1 - r;
    if (y % step != 0) continue;
    const std::uint8_t* in = pixels + std::uint64_t(r) * stride;
    std::uint8_t* const kept = image.Row(int(y / step));
    std::uint8_t* out = step > 1 ? wholeRow.data() : kept;
    // Clearing the buffer matters because palette indices past the end leave their three bytes
    // unwritten.
    if (step > 1) std::fill(wholeRow.begin(), wholeRow.end(), std::uint8_t(0));  // indices past the palette are black
    switch (h.bitsPerPixel) {
      case 24: std::memcpy(out, in, std::size_t(width) * 3); break;
      case 32:
        if (plain32) {
          for (int x = 0; x < width; ++x, in += 4, out += 3) out[0] = in[0], out[1] = in[1], out[2] = in[2];
          break;
        }
        [[fallthrough]];
      case 16: {
        const int bytes = h.bitsPerPixel / 8;
        for (int x = 0; x < width; ++x, in += bytes, out += 3) {
          const std::uint32_t v = bytes == 2 ? std::uint32_t(in[0] | (in[1] << 8))
                                             : std::uint32_t(in[0]) | (std::uint32_t(in[1]) << 8) |
                                                   (std::uint32_t(in[2]) << 16) | (std::uint32_t(in[3]) << 24);
          out[0] = blue.Of(v);
          out[1] = green.Of(v);
          out[2] = red.Of(v);
        }
        break;
      }
      default: {  // 1, 4 or 8 bits a palette index, leftmost pixel in the high bits
        const int bits = h.bitsPerPixel, perByte = 8 / bits, mask = (1 << bits) - 1;
        for (int x = 0; x < width; ++x, out += 3) {
          // The pixel's field is shifted down to the low bits. At 4 bits, x=2 reads the high
          // nibble of byte 1 (shift 4) and x=3 reads its low nibble (shift 0).
          const int index = (in[x / perByte] >> (8 - bits * (x % perByte + 1))) & mask;
          if (index < palette.size) std::memcpy(out, palette.colours[index], 3);
        }
        break;
      }
    }
    if (step > 1)
      for (int x = 0, k = 0; x < width; x += step, ++k) std::memcpy(kept + std::size_t(k) * 3, &wholeRow[std::size_t(x) * 3], 3);
  }
  return image;
}

}  // namespace morvale
