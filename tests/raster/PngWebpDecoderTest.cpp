/*
 * Round-trips images through the test fixtures' PNG and WebP encoders and checks that DecodePng
 * and DecodeWebp give back the expected pixels. It then feeds them broken or oversized files and
 * checks that each one is refused with an error containing given words. Every expected colour is
 * written as the pixel composited onto black, using Over wherever there is alpha. The PNG bad-file
 * helpers edit a good encoding at the fixed offsets of its header chunk, which the PNG format
 * places first: an 8-byte signature, then the chunk's length, type, 13 data bytes and CRC, ending
 * at byte 33.
 */
#include <gtest/gtest.h>
#include <zlib.h>

#include <string>

#include "raster/decoders/PngDecoder.h"
#include "raster/decoders/WebpDecoder.h"
#include "support/DecoderChecks.h"
#include "support/ImageFixtures.h"
#include "support/PngWebpFixtures.h"

namespace morvale {
namespace {

using test::Bytes;
using test::ExpectFailure;
using test::HasPixels;
using Samples = std::array<std::uint16_t, 4>;

// Rounds colour times alpha over 255 to the nearest integer, which is the colour a pixel with that
// alpha shows over black; for example Over(200, 128) is (25600 + 127) / 255 = 100.
constexpr std::uint8_t Over(int colour, int alpha) { return std::uint8_t((colour * alpha + 127) / 255); }
TColor Grey(int g) { return RGB(std::uint8_t(g), std::uint8_t(g), std::uint8_t(g)); }

// Four palette entries; the palette cases pick an entry by (x + y) % 4 or x % 4, so all four
// entries appear on each 9-pixel row.
const std::vector<std::array<std::uint8_t, 3>> kPalette = {{250, 10, 10}, {10, 250, 10}, {10, 10, 250}, {200, 200, 40}};

TEST(PngDecoder, EveryColourTypeDepthAndInterlace) {
  struct Case {
    const char* name;
    // The layout's fields, in order, are width, height, PNG colour type (0 grey, 2 colour, 3
    // palette, 4 grey with alpha, 6 colour with alpha), bit depth, interlace, palette, palette
    // alphas and a function giving each pixel's samples.
    test::PngLayout layout;
    std::function<TColor(int, int)> expected;
    // This is the largest per-channel difference accepted, and only the 16-bit cases set it. Their
    // expectations scale samples to 8 bits with (v + 128) / 257, so 7000 gives 27, which leaves
    // room for rounding the other way. Alpha at 16 bits rounds twice, so it gets 2.
    int tolerance = 0;
  };
  // 9x9 leaves pixels in every pass of an interlaced file.
  const std::vector<Case> cases = {
      {"grey, 8 bits", {9, 9, 0, 8, false, {}, {}, [](int x, int y) { return Samples{std::uint16_t(x * 25 + y)}; }},
       [](int x, int y) { return Grey(x * 25 + y); }},
      {"grey, 1 bit", {9, 9, 0, 1, false, {}, {}, [](int x, int y) { return Samples{std::uint16_t((x + y) & 1)}; }},
       [](int x, int y) { return Grey((x + y) & 1 ? 255 : 0); }},
      {"grey, 4 bits, interlaced", {9, 9, 0, 4, true, {}, {}, [](int x, int y) { return Samples{std::uint16_t((x + 2 * y) % 16)}; }},
       [](int x, int y) { return Grey((x + 2 * y) % 16 * 17); }},
      {"grey, 16 bits", {9, 9, 0, 16, false, {}, {}, [](int x, int y) { return Samples{std::uint16_t(x * 7000 + y * 300)}; }},
       [](int x, int y) { return Grey((x * 7000 + y * 300 + 128) / 257); }, 1},
      {"grey and alpha", {9, 9, 4, 8, false, {}, {}, [](int x, int) { return Samples{200, std::uint16_t(x * 30)}; }},
       [](int x, int) { return Grey(Over(200, x * 30)); }},
      {"palette, 2 bits", {9, 9, 3, 2, false, kPalette, {}, [](int x, int y) { return Samples{std::uint16_t((x + y) % 4)}; }},
       [](int x, int y) { const auto& c = kPalette[std::size_t((x + y) % 4)]; return RGB(c[0], c[1], c[2]); }},
      {"palette with transparency, interlaced", {9, 9, 3, 8, true, kPalette, {255, 128, 0}, [](int x, int) { return Samples{std::uint16_t(x % 4)}; }},
       [](int x, int) {
         // The palette alphas cover entries 0 to 2 only, so entry 3 stays opaque at 255, as PNG's
         // transparency chunk rule gives.
         const int alpha[] = {255, 128, 0, 255};
         const auto& c = kPalette[std::size_t(x % 4)];
         return RGB(Over(c[0], alpha[x % 4]), Over(c[1], alpha[x % 4]), Over(c[2], alpha[x % 4]));
       }},
      {"colour, 8 bits, interlaced", {9, 9, 2, 8, true, {}, {}, [](int x, int y) { return Samples{std::uint16_t(x * 28), std::uint16_t(y * 28), 77}; }},
       [](int x, int y) { return RGB(std::uint8_t(x * 28), std::uint8_t(y * 28), 77); }},
      {"colour, 16 bits", {9, 9, 2, 16, false, {}, {}, [](int x, int y) { return Samples{std::uint16_t(x * 8000), std::uint16_t(65535 - y * 8000), 4000}; }},
       [](int x, int y) { return RGB(std::uint8_t((x * 8000 + 128) / 257), std::uint8_t((65535 - y * 8000 + 128) / 257), 16); }, 1},
      {"colour and alpha", {9, 9, 6, 8, false, {}, {}, [](int x, int y) { return Samples{240, std::uint16_t(y * 20), 30, std::uint16_t(x * 31)}; }},
       [](int x, int y) { return RGB(Over(240, x * 31), Over(y * 20, x * 31), Over(30, x * 31)); }},
      {"colour and alpha, 16 bits", {9, 9, 6, 16, false, {}, {}, [](int x, int) { return Samples{65535, 32768, 0, std::uint16_t(x * 8000)}; }},
       [](int x, int) { const int a = (x * 8000 + 128) / 257; return RGB(Over(255, a), Over(128, a), 0); }, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Bitmap b;
    // A decode that throws is reported as a failure under this case's trace, not as an uncaught
    // exception.
    ASSERT_NO_THROW(b = DecodePng(test::EncodePng(c.layout)));
    EXPECT_TRUE(HasPixels(b, c.layout.width, c.layout.height, c.expected, c.tolerance));
  }
}

// The IHDR chunk with other sides and its checksum made to match, so only the size is wrong.
Bytes WithPngSize(Bytes png, std::uint32_t width, std::uint32_t height) {
  // Writes v big-endian, most significant byte first, which is how PNG stores its integers.
  auto put = [&](std::size_t at, std::uint32_t v) {
    for (int k = 0; k < 4; ++k) png[at + std::size_t(k)] = std::uint8_t(v >> (24 - 8 * k));
  };
  // Width and height are the first two fields of the IHDR data, which starts at byte 16, after the
  // signature, the chunk length and the chunk type.
  put(16, width);
  put(20, height);
  // The CRC at byte 29 covers the chunk type and its 13 data bytes, which are bytes 12 to 28. It
  // is recomputed so that the file can only be refused for its size, never for its checksum.
  put(29, std::uint32_t(crc32(0, png.data() + 12, 17)));
  return png;
}

// A chunk header claiming length bytes, with a few bytes of data, right after the header chunk.
Bytes WithChunkAfterHeader(Bytes png, std::uint32_t length, const std::string& type) {
  const std::string data = "date";
  // The length field claims length bytes while only four data bytes follow, and the CRC is left at
  // zero.
  Bytes chunk(12 + data.size(), 0);  // length, type, data, CRC (left zero)
  for (int k = 0; k < 4; ++k) chunk[std::size_t(k)] = std::uint8_t(length >> (24 - 8 * k));
  std::copy(type.begin(), type.end(), chunk.begin() + 4);
  std::copy(data.begin(), data.end(), chunk.begin() + 8);
  // Byte 33 is just past the header chunk, so the forged chunk is the first chunk read after the
  // header.
  png.insert(png.begin() + 33, chunk.begin(), chunk.end());
  return png;
}

// The file up to its header chunk, then a chunk's length and type with two bytes of data.
Bytes ClaimingChunkAtTheEnd(Bytes png, std::uint32_t length) {
  // Keeps only the signature and the header chunk, so the claimed length runs far past the file's
  // end, which is just two bytes after the new chunk's type.
  png.resize(33);
  for (int k = 0; k < 4; ++k) png.push_back(std::uint8_t(length >> (24 - 8 * k)));
  // The literal supplies the four type letters and then the two data bytes.
  for (const char c : std::string("tEXt`\x82")) png.push_back(std::uint8_t(c));
  return png;
}

TEST(PngDecoder, RefusesBadFilesWithAClearError) {
  // A valid 40x30 8-bit colour file; every bad case below is derived from it.
  const Bytes good = test::EncodePng({40, 30, 2, 8, false, {}, {}, [](int x, int y) { return Samples{std::uint16_t(x * y % 256), 1, 2}; }});
  const struct {
    const char* name;
    Bytes bytes;
    const char* words;
  } cases[] = {
      {"not a PNG", test::EncodeJpeg(test::Blocks(8, 8)), "PNG"},
      {"empty", {}, "PNG"},
      {"cut in the image data", Bytes(good.begin(), good.end() - 40), "truncated"},
      {"wider than 32768", WithPngSize(good, 40000, 30), "too large"},
      {"above 150 million pixels", WithPngSize(good, 20000, 20000), "too large"},
      {"a text chunk claiming a gigabyte", WithChunkAfterHeader(good, 0x45000025, "tEXt"), "claims 1157627941 bytes"},
      {"the same as the file's last bytes", ClaimingChunkAtTheEnd(good, 0x45000025), "claims 1157627941 bytes"},
  };
  // 0x45000025 in decimal is 1157627941, so both claiming cases expect the decoder to quote the
  // chunk's length back.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ExpectFailure([&] { DecodePng(c.bytes); }, c.words);
  }
}

TEST(WebpDecoder, LossyLosslessAlphaAndTheFirstFrameOfAnAnimation) {
  const Bitmap blocks = test::Blocks(48, 32);
  auto original = [&](int x, int y) { return test::PixelAt(blocks, x, y); };
  // Lossless encoding must come back exact.
  EXPECT_TRUE(HasPixels(DecodeWebp(test::EncodeWebp(blocks, true)), 48, 32, original));
  // Lossy files keep colour at half resolution, so block edges blur; the blocks' middles keep it.
  const Bitmap lossy = DecodeWebp(test::EncodeWebp(blocks, false));
  ASSERT_EQ(lossy.Width(), 48);
  ASSERT_EQ(lossy.Height(), 32);
  // Samples columns 8, 24 and 40 and rows 8 and 24, each eight pixels in from a multiple of 16,
  // and allows up to 6 per channel for lossy loss.
  for (int y = 8; y < 32; y += 16)
    for (int x = 8; x < 48; x += 16) {
      const TColor got = test::PixelAt(lossy, x, y), want = original(x, y);
      EXPECT_NEAR(RedOf(got), RedOf(want), 6) << x << "," << y;
      EXPECT_NEAR(GreenOf(got), GreenOf(want), 6) << x << "," << y;
      EXPECT_NEAR(BlueOf(got), BlueOf(want), 6) << x << "," << y;
    }
  // Alpha rises by 5 per column, from 0 at x = 0 to 235 at x = 47, and the expected colour is the
  // original composited over black.
  auto alpha = [](int x, int) { return std::uint8_t(x * 5); };
  EXPECT_TRUE(HasPixels(DecodeWebp(test::EncodeWebp(blocks, true, alpha)), 48, 32, [&](int x, int y) {
    const TColor c = original(x, y);
    return RGB(Over(RedOf(c), alpha(x, y)), Over(GreenOf(c), alpha(x, y)), Over(BlueOf(c), alpha(x, y)));
  }));
  // The second frame is set entirely to 255 bytes, so returning any frame but the first would fail
  // the comparison with the original blocks.
  Bitmap second(48, 32);
  std::fill(second.Row(0), second.Row(31) + 48 * 3, std::uint8_t(255));
  EXPECT_TRUE(HasPixels(DecodeWebp(test::EncodeAnimatedWebp({blocks, second})), 48, 32, original));
}

TEST(WebpDecoder, RefusesBadFilesWithAClearError) {
  const Bytes good = test::EncodeWebp(test::Blocks(64, 48), false);
  // A two-frame animation at the same size, so the limits are checked on animated files too.
  const Bytes animation = test::EncodeAnimatedWebp({test::Blocks(64, 48), test::Blocks(64, 48)});
  // The 64x48 images exceed these limits, so both size cases must fail with "too large"; the other
  // cases pass default-constructed limits.
  const ImageLimits small{32, 1000};
  const struct {
    const char* name;
    Bytes bytes;
    ImageLimits limits;
    const char* words;
  } cases[] = {
      {"not a WebP", test::EncodeJpeg(test::Blocks(8, 8)), {}, "not a WebP"},
      {"empty", {}, {}, "not a WebP"},
      {"cut in the image data", Bytes(good.begin(), good.end() - 30), {}, "truncated"},
      {"larger than the limits", good, small, "too large"},
      {"animation larger than the limits", animation, small, "too large"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ExpectFailure([&] { DecodeWebp(c.bytes, c.limits); }, c.words);
  }
}

}  // namespace
}  // namespace morvale
