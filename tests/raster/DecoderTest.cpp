/*
 * Tests the BMP, JPEG and GIF decoders, extension-based decoding through Picture::Decode, and
 * drawing a Picture. Test files are built by support helpers from functions giving each pixel's
 * value. They are decoded and compared pixel by pixel with HasPixels against a function giving
 * each expected colour. Bad input goes through ExpectFailure with words the error message must
 * contain. Picture::Decode chooses by extension, and a name with no known extension is read as
 * BMP.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "support/DecoderChecks.h"
#include "support/ImageFixtures.h"
#include "support/PngWebpFixtures.h"
#include "support/ScratchDirectory.h"
#include "raster/decoders/BmpDecoder.h"
#include "raster/decoders/GifDecoder.h"
#include "raster/decoders/JpegDecoder.h"
#include "raster/Picture.h"
#include "raster/Raster.h"

namespace morvale {
namespace {

using test::Bytes;

using test::Blocks;
using test::ExpectFailure;
using test::HasPixels;
using test::PixelAt;

// A colour for every pixel of a small picture, with all three channels in play.
TColor Pattern(int x, int y) { return RGB(std::uint8_t(40 * x + 3), std::uint8_t(50 * y + 5), std::uint8_t(17 * (x + y))); }

// Packs a pixel as a 24- or 32-bit bitmap word with blue lowest, then green, then red. For
// example, Pattern(1, 0) is RGB(43, 5, 17), which packs to 17 | 5 << 8 | 43 << 16.
std::uint32_t Packed24(int x, int y) {
  const TColor c = Pattern(x, y);
  return std::uint32_t(BlueOf(c)) | (std::uint32_t(GreenOf(c)) << 8) | (std::uint32_t(RedOf(c)) << 16);
}

// Four palette colours; index 3 of the 8-bit case lies past a two-colour palette and is black.
const std::vector<std::array<std::uint8_t, 3>> kPalette = {{10, 20, 30}, {200, 100, 50}, {0, 255, 0}, {9, 9, 9}};
// Palette entries are stored blue, green, red, so the entry is reversed: {10, 20, 30} gives
// RGB(30, 20, 10).
TColor PaletteColour(int i) { return RGB(kPalette[std::size_t(i)][2], kPalette[std::size_t(i)][1], kPalette[std::size_t(i)][0]); }

TEST(BmpDecoder, ReadsEveryDepthAndLayout) {
  struct Case {
    const char* name;
    test::BmpLayout layout;
    std::function<TColor(int, int)> expected;
  };
  // index(1, 1) is (1 + 2) % 4 = 3, one of the indices past the two-colour palette of the
  // short-palette case.
  auto index = [](int x, int y) { return std::uint32_t((x + 2 * y) % 4); };
  auto paletted = [&](int x, int y) { return PaletteColour(int(index(x, y))); };
  // In the 5-5-5 case, a 5-bit channel v becomes (v * 255 + 15) / 31. So red 20 at x = 2 gives
  // 5115 / 31 = 165, and the full 31 used for green at y = 1 and for blue gives 255.
  const std::vector<Case> cases = {
      {"24 bits bottom-up", {5, 3, 24, false, 40, 0, {}, {}, 0, Packed24}, Pattern},
      {"24 bits top-down", {5, 3, 24, true, 40, 0, {}, {}, 0, Packed24}, Pattern},
      {"24 bits, 124-byte header", {7, 2, 24, false, 124, 0, {}, {}, 0, Packed24}, Pattern},
      {"32 bits", {3, 4, 32, false, 40, 0, {}, {}, 0, [](int x, int y) { return Packed24(x, y) | 0xAB000000u; }}, Pattern},
      {"32 bits, masks in a 108-byte header", {3, 2, 32, true, 108, 3, {0x0000FF00, 0x00FF0000, 0xFF000000}, {}, 0,
        [](int x, int y) { const TColor c = Pattern(x, y); return (std::uint32_t(RedOf(c)) << 8) | (std::uint32_t(GreenOf(c)) << 16) | (std::uint32_t(BlueOf(c)) << 24); }},
       Pattern},
      {"16 bits 5-5-5", {3, 2, 16, false, 40, 0, {}, {}, 0, [](int x, int y) { return std::uint32_t((x * 10) << 10 | (y * 31) << 5 | 31); }},
       [](int x, int y) { return RGB(std::uint8_t((x * 10 * 255 + 15) / 31), std::uint8_t(y * 255), 255); }},
      {"16 bits 5-6-5 masks after the header", {3, 2, 16, false, 40, 3, {0xF800, 0x07E0, 0x001F}, {}, 0,
        [](int x, int y) { return std::uint32_t(31 << 11 | (y * 63) << 5 | x); }},
       [](int x, int y) { return RGB(255, std::uint8_t(y * 255), std::uint8_t((x * 255 + 15) / 31)); }},
      {"8 bits, short palette", {6, 3, 8, false, 40, 0, {}, {kPalette[0], kPalette[1]}, 2, index},
       [&](int x, int y) { return index(x, y) < 2 ? paletted(x, y) : TColor(0); }},
      {"4 bits, odd width", {5, 3, 4, false, 40, 0, {}, kPalette, 4, index}, paletted},
      {"1 bit", {11, 2, 1, true, 40, 0, {}, {kPalette[0], kPalette[1]}, 0, [](int x, int y) { return std::uint32_t((x + y) & 1); }},
       [](int x, int y) { return PaletteColour((x + y) & 1); }},
      {"OS/2 core header", {4, 3, 8, false, 12, 0, {}, kPalette, 0, index}, paletted},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::BmpLayout layout = c.layout;
    // A paletted case with fewer entries than its depth allows and no count of its own gets the
    // palette size as its count, so the file says how many entries follow.
    if (layout.bitsPerPixel <= 8 && layout.palette.size() < (1u << layout.bitsPerPixel) && layout.coloursUsed == 0 && layout.infoSize != 12)
      layout.coloursUsed = std::uint32_t(layout.palette.size());
    // The 12-byte core header has no count field, so the file carries all 256 entries and the
    // unused ones are black.
    if (layout.infoSize == 12) layout.palette.resize(256, {0, 0, 0});
    Bitmap b;
    // An ASSERT failure leaves the whole test, so the cases after a throwing one are not run.
    ASSERT_NO_THROW(b = DecodeBmp(test::WriteBmp(layout)));
    EXPECT_TRUE(HasPixels(b, layout.width, layout.height, c.expected));
  }
}

// Overwrites a little-endian 32-bit field of a file.
Bytes Patched(Bytes b, std::size_t at, std::uint32_t value) {
  for (int k = 0; k < 4; ++k) b[at + std::size_t(k)] = std::uint8_t(value >> (8 * k));
  return b;
}

// "above 150 million pixels" keeps each side under 32768 but 20000 x 8000 is 160 million. "lowest
// height", read as a signed 32-bit height, is the most negative value, and its size is still too
// large.
TEST(BmpDecoder, RefusesBadFilesWithAClearError) {
  const Bytes good = test::WriteBmp({6, 4, 24, false, 40, 0, {}, {}, 0, Packed24});
  const struct {
    const char* name;
    Bytes bytes;
    const char* words;
  } cases[] = {
      {"empty", {}, "not a bitmap"},
      {"wrong magic", Patched(good, 0, 0x4D42FFFF), "not a bitmap"},
      {"pixels cut short", Bytes(good.begin(), good.end() - 5), "truncated"},
      {"header cut short", Bytes(good.begin(), good.begin() + 20), "truncated"},
      {"pixel offset past the end", Patched(good, 10, 0xFFFFFFF0), "truncated"},
      {"run-length on 24 bits", Patched(good, 30, 1), "run-length"},
      {"PNG inside", Patched(good, 30, 5), "PNG"},
      {"odd depth", Patched(good, 28, 7), "depth"},
      {"odd header", Patched(good, 14, 20), "header size"},
      {"zero width", Patched(good, 18, 0), "invalid picture size"},
      {"side above 32768", Patched(good, 18, 32769), "too large"},
      {"above 150 million pixels", Patched(Patched(good, 18, 20000), 22, 8000), "too large"},
      {"lowest height", Patched(good, 22, 0x80000000u), "too large"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ExpectFailure([&] { DecodeBmp(c.bytes); }, c.words);
  }
}

// A 6x4 run-length bitmap: runs, absolute runs (odd ones padded), deltas, ends of line and the
// end of the bitmap. Rows count from the bottom; pixels the codes pass over stay black, pixels
// in a row's padding (to 8 pixels at 8 bits, as ImageMagick writes it) are dropped.
TEST(BmpDecoder, ReadsRunLengthBitmaps) {
  // Turns rows given top first into a pixel function; -1 gives black, any other value a palette
  // colour.
  auto at = [](const std::vector<std::vector<int>>& rows) {
    return [rows](int x, int y) {
      const int i = rows[std::size_t(y)][std::size_t(x)];
      return i < 0 ? TColor(0) : PaletteColour(i);
    };
  };
  // B marks a pixel that no code writes.
  const int B = -1;
  const struct {
    const char* name;
    int bits;
    std::uint32_t compression;
    Bytes codes;
    // The bottom row is last. In RLE8, a run of three 1s then the absolute run 2, 0, 3 fill its
    // six pixels, and the run of two 2s after them falls into the padding and is dropped.
    std::vector<std::vector<int>> picture;  // top row first
  } cases[] = {
      {"RLE8", 8, 1,
       {3, 1, 0, 3, 2, 0, 3, 0, 2, 2,     // bottom row: a run, an odd absolute run and its pad,
        0, 0,                             // a run into the row's padding to 32 bits
        0, 2, 2, 0, 2, 2, 0, 0,           // two to the right, a run
        4, 0, 0, 2, 0, 1, 2, 3, 0, 1},    // a run, one row up, a run, end of bitmap
       {{B, B, B, B, 3, 3}, {0, 0, 0, 0, B, B}, {B, B, 2, 2, B, B}, {1, 1, 1, 2, 0, 3}}},
      {"RLE4", 4, 2,
       {0, 5, 0x11, 0x12, 0x00, 0, 1, 0x30, 0, 0,  // five indices padded to a word, a run of one
        0, 2, 2, 0, 3, 0x23, 0, 0,                 // a run alternating two indices
        4, 0x00, 0, 2, 0, 1, 2, 0x33, 0, 1},
       {{B, B, B, B, 3, 3}, {0, 0, 0, 0, B, B}, {B, B, 2, 3, 2, B}, {1, 1, 1, 2, 0, 3}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Bitmap b;
    ASSERT_NO_THROW(b = DecodeBmp(test::WriteBmp({6, 4, c.bits, false, 40, c.compression, {}, kPalette, 4, {}}, c.codes)));
    EXPECT_TRUE(HasPixels(b, 6, 4, at(c.picture)));
  }
}

// Each case writes or moves outside the 6x4 picture. At 8 bits a row pads to 8 pixels, so a run of
// 5 followed by a run of 4 reaches pixel 9 and is refused.
TEST(BmpDecoder, RunLengthCodesNeverReachPastTheEdge) {
  const struct {
    const char* name;
    Bytes codes;
    const char* words;
  } cases[] = {
      {"run past the row's padding", {5, 1, 4, 1, 0, 1}, "writes past its edge"},
      {"absolute run past the row's padding", {4, 1, 0, 5, 1, 1, 1, 1, 1, 0, 0, 1}, "writes past its edge"},
      {"delta to the right of the edge", {0, 2, 7, 0, 0, 1}, "moves past its edge"},
      {"delta above the top", {0, 2, 0, 5, 0, 1}, "moves past its edge"},
      {"run above the top row", {0, 2, 0, 4, 1, 1, 0, 1}, "writes past its edge"},
      {"codes end early", {3, 1, 0}, "without its end code"},
      {"no codes at all", {}, "without its end code"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ExpectFailure([&] { DecodeBmp(test::WriteBmp({6, 4, 8, false, 40, 1, {}, kPalette, 4, {}}, c.codes)); }, c.words);
  }
  // Run-length code 1 is refused on a 4-bit bitmap.
  ExpectFailure([] { DecodeBmp(test::WriteBmp({6, 4, 4, false, 40, 1, {}, kPalette, 4, {}}, Bytes{0, 1})); },
                "does not match 4 bits");
  // A run-length bitmap may not be top-down.
  ExpectFailure([] { DecodeBmp(test::WriteBmp({6, 4, 8, true, 40, 1, {}, kPalette, 4, {}}, Bytes{0, 1})); }, "top-down");
}

// 32768 is exactly the side limit. Each pixel word is x & 0xFF, blue only, so the last column
// 32767 is full blue.
TEST(BmpDecoder, LoadsAWidePanoramaAtTheSideLimit) {
  const Bytes wide = test::WriteBmp({32768, 2, 24, false, 40, 0, {}, {}, 0, [](int x, int) { return std::uint32_t(x & 0xFF); }});
  const Bitmap b = DecodeBmp(wide);
  EXPECT_EQ(b.Width(), 32768);
  EXPECT_EQ(PixelAt(b, 32767, 1), RGB(0, 0, 0xFF));
}

TEST(JpegDecoder, DecodesColourGreyProgressiveAndCmyk) {
  const Bitmap blocks = Blocks(48, 32);
  auto original = [&](int x, int y) { return PixelAt(blocks, x, y); };
  EXPECT_TRUE(HasPixels(DecodeJpeg(test::EncodeJpeg(blocks)), 48, 32, original, 6));
  // The true argument asks for a progressive file; it must decode like the plain one.
  EXPECT_TRUE(HasPixels(DecodeJpeg(test::EncodeJpeg(blocks, true)), 48, 32, original, 6));
  // Grey levels: 30 in the first eight columns, 220 after.
  auto grey = [](int x, int) { return std::uint8_t(x < 8 ? 30 : 220); };
  EXPECT_TRUE(HasPixels(DecodeJpeg(test::EncodeGreyJpeg(16, 8, grey)), 16, 8,
                        [&](int x, int y) { return RGB(grey(x, y), grey(x, y), grey(x, y)); }, 3));
  // Inverted CMYK: cyan-free, full magenta and yellow ink, no black: red.
  const Bytes cmyk = test::EncodeAdobeCmykJpeg(8, 8, [](int, int) { return std::array<std::uint8_t, 4>{255, 0, 0, 255}; });
  EXPECT_TRUE(HasPixels(DecodeJpeg(cmyk), 8, 8, [](int, int) { return RGB(255, 0, 0); }, 4));
}

TEST(JpegDecoder, RefusesBadFilesWithAClearError) {
  const Bytes good = test::EncodeJpeg(Blocks(32, 32));
  Bytes huge = good;
  // The frame header (0xFFC0) holds the height and the width after its length and precision.
  for (std::size_t i = 0; i + 8 < huge.size(); ++i)
    if (huge[i] == 0xFF && huge[i + 1] == 0xC0) {
      huge[i + 5] = 0x9C, huge[i + 6] = 0x40;  // 40000 rows
      break;
    }
  const struct {
    const char* name;
    Bytes bytes;
    const char* words;
  } cases[] = {
      {"not a JPEG", test::WriteBmp({2, 2, 24, false, 40, 0, {}, {}, 0, Packed24}), "Not a JPEG"},
      {"empty", {}, "Empty"},
      {"cut in the image data", Bytes(good.begin(), good.begin() + std::ptrdiff_t(good.size() / 2)), "Premature end"},
      {"cut in the header", Bytes(good.begin(), good.begin() + 30), "Premature end"},
      {"taller than 32768", huge, "too large"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ExpectFailure([&] { DecodeJpeg(c.bytes); }, c.words);
  }
}

// GIF entries are red, green, blue, unlike the blue-first kPalette above.
const std::vector<std::array<std::uint8_t, 3>> kGifPalette = {{0, 0, 0}, {255, 0, 0}, {0, 255, 0}, {0, 0, 255}};

TEST(GifDecoder, PlacesTheFirstImageOnItsScreenOverBlack) {
  // The image sits at (1, 2) and is 3 x 2 pixels, with index 2 transparent. Only the first image
  // is drawn; the second, covering the whole screen in red, must not show.
  test::GifFrame first{1, 2, 3, 2, false, 2, {}, [](int x, int y) { return std::uint8_t((x + y) % 3 + 1); }};
  test::GifFrame second{0, 0, 6, 5, false, -1, {}, [](int, int) { return std::uint8_t(1); }};
  const Bitmap b = DecodeGif(test::EncodeGif(6, 5, kGifPalette, {first, second}));
  EXPECT_TRUE(HasPixels(b, 6, 5, [](int x, int y) -> TColor {
    const int ix = x - 1, iy = y - 2;
    if (ix < 0 || iy < 0 || ix >= 3 || iy >= 2) return 0;
    const int index = (ix + iy) % 3 + 1;
    // Transparent pixels show the black the screen starts with.
    if (index == 2) return 0;  // transparent
    return RGB(kGifPalette[std::size_t(index)][0], kGifPalette[std::size_t(index)][1], kGifPalette[std::size_t(index)][2]);
  }));
}

// An interlaced image of 11 rows must come out in natural row order. Its local palette replaces
// the global one, so index 0 is RGB(1, 2, 3) and not black.
TEST(GifDecoder, InterlacedRowsAndLocalPalette) {
  test::GifFrame frame{0, 0, 2, 11, true, -1, {{1, 2, 3}, {40, 50, 60}}, [](int x, int y) { return std::uint8_t((x + y) & 1); }};
  const Bitmap b = DecodeGif(test::EncodeGif(2, 11, kGifPalette, {frame}));
  EXPECT_TRUE(HasPixels(b, 2, 11, [](int x, int y) { return (x + y) & 1 ? RGB(40, 50, 60) : RGB(1, 2, 3); }));
}

TEST(GifDecoder, ImageReachingPastTheScreenIsCut) {
  // A 4 x 4 image at (3, 3) on a 5 x 5 screen keeps only its 2 x 2 corner.
  test::GifFrame frame{3, 3, 4, 4, false, -1, {}, [](int, int) { return std::uint8_t(3); }};
  const Bitmap b = DecodeGif(test::EncodeGif(5, 5, kGifPalette, {frame}));
  EXPECT_TRUE(HasPixels(b, 5, 5, [](int x, int y) { return x >= 3 && y >= 3 ? RGB(0, 0, 255) : 0; }));
}

TEST(GifDecoder, RefusesBadFilesWithAClearError) {
  test::GifFrame frame{0, 0, 8, 8, false, -1, {}, [](int x, int y) { return std::uint8_t((x * y) % 4); }};
  const Bytes good = test::EncodeGif(8, 8, kGifPalette, {frame});
  Bytes wide = good;
  wide[6] = 0x01, wide[7] = 0x90;  // a logical screen 36865 wide
  const struct {
    const char* name;
    Bytes bytes;
    const char* words;
  } cases[] = {
      {"not a GIF", test::EncodeJpeg(Blocks(8, 8)), "GIF"},
      {"cut in the image", Bytes(good.begin(), good.end() - 12), "ead"},
      {"no image", test::EncodeGif(4, 4, kGifPalette, {}), "no image"},
      {"screen too wide", wide, "too large"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ExpectFailure([&] { DecodeGif(c.bytes); }, c.words);
  }
}

// The extension counts whatever its case, and ".gif" is one even as the whole name. A dot in a
// folder name is not an extension. Names with no known extension ("picture.dat", no dot, empty)
// are decoded as BMP.
TEST(PictureDecode, TheExtensionChoosesTheDecoder) {
  const Bytes bmp = test::WriteBmp({5, 3, 24, false, 40, 0, {}, {}, 0, Packed24});
  const Bytes jpeg = test::EncodeJpeg(Blocks(16, 8));
  const Bytes gif = test::EncodeGif(4, 2, kGifPalette, {{0, 0, 4, 2, false, -1, {}, [](int, int) { return std::uint8_t(1); }}});
  const Bytes png = test::EncodePng({7, 3, 0, 8, false, {}, {}, [](int, int) { return std::array<std::uint16_t, 4>{9}; }});
  const Bytes webp = test::EncodeWebp(Blocks(6, 5), true);
  const struct {
    const char* name;
    // References to the encoded bytes above, which live through the loop.
    const Bytes& bytes;
    int width, height;
  } cases[] = {
      {"photo.jpg", jpeg, 16, 8},   {"PHOTO.JPEG", jpeg, 16, 8},  {"anim.Gif", gif, 4, 2},
      {".gif", gif, 4, 2},          {"picture.bmp", bmp, 5, 3},   {"picture.dat", bmp, 5, 3},
      {"no.extension.d/picture", bmp, 5, 3}, {"", bmp, 5, 3},
      {"shot.png", png, 7, 3},      {"shot.WebP", webp, 6, 5},    {".webp", webp, 6, 5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Picture p = Picture::Decode(c.bytes, c.name);
    EXPECT_TRUE(p.HasGraphic());
    EXPECT_EQ(p.Width(), c.width);
    EXPECT_EQ(p.Height(), c.height);
  }
}

// JPEG bytes named .gif or .bmp go to the decoder the name picks and are refused; so is a JPEG cut
// to its first 100 bytes.
TEST(PictureDecode, BytesOfAnotherKindAreRefused) {
  const Bytes jpeg = test::EncodeJpeg(Blocks(16, 8));
  for (const char* name : {"photo.gif", "photo.bmp"}) {
    SCOPED_TRACE(name);
    EXPECT_THROW(Picture::Decode(jpeg, name), std::runtime_error);
  }
  EXPECT_THROW(Picture::Decode(Bytes(jpeg.begin(), jpeg.begin() + 100), "broken.jpg"), std::runtime_error);
}

#ifndef _WIN32  // ImageMagick is run through the POSIX shell
// ImageMagick writes 8-bit palette bitmaps run-length compressed as "BMP3"; they must give the
// same pixels as the uncompressed file it makes of them.
TEST(BmpDecoder, ImageMagicksRunLengthBitmapsMatchTheirUncompressedCopy) {
  test::ScratchDirectory dir;
  const std::string rle = dir / "rle.bmp", plain = dir / "plain.bmp";
  const std::string command = "convert -size 37x23 plasma:fractal -colors 200 -compress RLE 'BMP3:" + rle +
                              "' && convert '" + rle + "' -compress None 'BMP3:" + plain + "'";
  // ImageMagick's convert must be on the path; if the command fails, the test stops here.
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  const Bytes rleBytes = test::ReadFileBytes(rle);
  // Byte 30 starts the compression field, and 1 is the run-length code the RLE8 cases above use.
  ASSERT_EQ(rleBytes.at(30), 1) << "ImageMagick did not write RLE8";
  const Bitmap fromRle = DecodeBmp(rleBytes), fromPlain = DecodeBmp(test::ReadFileBytes(plain));
  EXPECT_EQ(fromRle.Width(), 37);
  EXPECT_TRUE(fromRle == fromPlain);
}
#endif

TEST(Picture, EmptyUntilItHoldsAnImageAndDrawsScaled) {
  Picture p;
  EXPECT_FALSE(p.HasGraphic());
  Bitmap dest(6, 4);
  // An empty Picture draws nothing, so the destination stays black.
  StretchDraw(dest, dest.Bounds(), p);  // nothing to draw, nothing happens
  EXPECT_EQ(PixelAt(dest, 0, 0), 0u);
  Bitmap two(2, 1);
  two.Row(0)[2] = 200;  // red left pixel
  two.Row(0)[3] = 100;  // blue right pixel
  p = Picture::FromBitmap(two);
  ASSERT_TRUE(p.HasGraphic());
  // Two pixels stretched over six columns give three columns to each.
  StretchDraw(dest, {0, 0, 6, 4}, p);
  EXPECT_TRUE(HasPixels(dest, 6, 4, [](int x, int) { return x < 3 ? RGB(200, 0, 0) : RGB(0, 0, 100); }));
  // Draw puts the picture's top-left pixel at (5, 3), the last pixel of the destination.
  Draw(dest, 5, 3, p);
  EXPECT_EQ(PixelAt(dest, 5, 3), RGB(200, 0, 0));
  // Clear empties the Picture again.
  p.Clear();
  EXPECT_FALSE(p.HasGraphic());
}

}  // namespace
}  // namespace morvale
