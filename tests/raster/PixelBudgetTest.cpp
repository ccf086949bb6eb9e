// The pixel budget: pictures above it come reduced while they are decoded, pictures within it
// keep every pixel, and the small files that claim huge pictures cost only the budget.
#include <gtest/gtest.h>

#include <string>

#include "raster/Picture.h"
#include "raster/decoders/BmpDecoder.h"
#include "raster/decoders/GifDecoder.h"
#include "raster/decoders/JpegDecoder.h"
#include "raster/decoders/PngDecoder.h"
#include "raster/decoders/WebpDecoder.h"
#include "support/DecoderChecks.h"
#include "support/ImageFixtures.h"
#include "support/PngWebpFixtures.h"

namespace morvale {
namespace {

using test::Bytes;
using test::PixelAt;

ImageLimits Budget(long long pixels) {
  ImageLimits limits;
  limits.pixelBudget = pixels;
  return limits;
}

void Put24(Bytes& out, std::uint32_t v) {
  for (int b = 0; b < 3; ++b) out.push_back(std::uint8_t(v >> (8 * b)));
}
void Put32(Bytes& out, std::uint32_t v) {
  for (int b = 0; b < 4; ++b) out.push_back(std::uint8_t(v >> (8 * b)));
}
void PutChunk(Bytes& out, const char* fourcc, const Bytes& payload) {
  out.insert(out.end(), fourcc, fourcc + 4);
  Put32(out, std::uint32_t(payload.size()));
  out.insert(out.end(), payload.begin(), payload.end());
  if (payload.size() % 2) out.push_back(0);
}

// An animated WebP written chunk by chunk: a canvas of any size and one lossless frame of
// `frame` at (x, y) (x and y even), as a crafted file may hold.
Bytes AnimatedWebp(int canvasWidth, int canvasHeight, const Bitmap& frame, int x, int y,
                   const std::function<std::uint8_t(int, int)>& alpha = {}) {
  const Bytes still = test::EncodeWebp(frame, true, alpha);
  Bytes vp8x = {0x12, 0, 0, 0};  // animation and alpha
  Put24(vp8x, std::uint32_t(canvasWidth - 1));
  Put24(vp8x, std::uint32_t(canvasHeight - 1));
  Bytes anim = {255, 255, 255, 255, 0, 0};  // a white background, which the first frame never shows
  Bytes anmf;
  Put24(anmf, std::uint32_t(x / 2));
  Put24(anmf, std::uint32_t(y / 2));
  Put24(anmf, std::uint32_t(frame.Width() - 1));
  Put24(anmf, std::uint32_t(frame.Height() - 1));
  Put24(anmf, 100);
  anmf.push_back(0);
  anmf.insert(anmf.end(), still.begin() + 12, still.end());  // the still's chunks, without RIFF
  Bytes body = {'W', 'E', 'B', 'P'};
  PutChunk(body, "VP8X", vp8x);
  PutChunk(body, "ANIM", anim);
  PutChunk(body, "ANMF", anmf);
  Bytes file = {'R', 'I', 'F', 'F'};
  Put32(file, std::uint32_t(body.size()));
  file.insert(file.end(), body.begin(), body.end());
  return file;
}

// Every pixel of reduced is the full picture's pixel at (x * step, y * step + rowOffset).
void ExpectSampled(const Bitmap& reduced, const Bitmap& full, int step, int rowOffset = 0) {
  ASSERT_EQ(reduced.Width(), (full.Width() + step - 1) / step);
  ASSERT_EQ(reduced.Height(), (full.Height() - rowOffset + step - 1) / step);
  int wrong = 0;
  for (int y = 0; y < reduced.Height(); ++y)
    for (int x = 0; x < reduced.Width(); ++x)
      if (PixelAt(reduced, x, y) != PixelAt(full, x * step, y * step + rowOffset)) ++wrong;
  EXPECT_EQ(wrong, 0);
}

TEST(PixelBudget, TheBudgetIsTheLargerOf32MebipixelsAndFourTimesTheScreen) {
  EXPECT_EQ(PixelBudgetFor(0), 32LL << 20);
  EXPECT_EQ(PixelBudgetFor(1280 * 720), 32LL << 20);
  EXPECT_EQ(PixelBudgetFor(5120 * 2880), 4LL * 5120 * 2880);
  EXPECT_EQ(ReductionStep(6960, 4640, PixelBudgetFor(0)), 1);  // a 32 MP camera photo stays whole
  EXPECT_EQ(ReductionStep(32768, 4577, PixelBudgetFor(0)), 3);
  EXPECT_EQ(ReductionStep(10, 10, 100), 1);
  EXPECT_EQ(ReductionStep(10, 10, 99), 2);
}

// Above the budget a picture is the full one with only every step-th row and column kept (an
// interlaced PNG's kept rows are the odd ones its last pass holds whole); at the budget it is the
// full picture itself.
TEST(PixelBudget, ReducedPicturesKeepEveryStepthPixelOfTheFullOne) {
  const Bitmap blocks = test::Blocks(97, 61);
  auto index = [](int x, int y) { return std::uint8_t((x / 3 + y / 5) % 4); };
  const std::vector<std::array<std::uint8_t, 3>> palette = {{250, 10, 10}, {10, 250, 10}, {10, 10, 250}, {200, 200, 40}};
  test::PngLayout png{97, 61, 2, 8, false, {}, {}, [](int x, int y) {
                        return std::array<std::uint16_t, 4>{std::uint16_t(x * 2), std::uint16_t(y * 4), std::uint16_t(x + y), 0};
                      }};
  test::PngLayout interlacedPng = png;
  interlacedPng.interlace = true;
  test::PngLayout greyAlphaPng{97, 61, 4, 16, false, {}, {}, [](int x, int y) {
                                 return std::array<std::uint16_t, 4>{std::uint16_t(x * 600), std::uint16_t(y * 1000), 0, 0};
                               }};
  struct Case {
    const char* name;
    Bytes bytes;
    Bitmap (*decode)(ImageBytes, const ImageLimits&);
    int rowOffset;
  };
  const Case cases[] = {
      {"GIF, image inside a larger screen", test::EncodeGif(120, 70, palette, {{7, 4, 97, 61, false, 2, {}, index}}), DecodeGif, 0},
      {"interlaced GIF", test::EncodeGif(97, 61, palette, {{0, 0, 97, 61, true, -1, {}, index}}), DecodeGif, 0},
      {"PNG", test::EncodePng(png), DecodePng, 0},
      {"interlaced PNG", test::EncodePng(interlacedPng), DecodePng, 1},
      {"PNG, 16-bit grey and alpha", test::EncodePng(greyAlphaPng), DecodePng, 0},
      {"BMP, 24 bits", test::WriteBmp({97, 61, 24, false, 40, 0, {}, {}, 0, [&](int x, int y) { return std::uint32_t(PixelAt(blocks, x, y)); }}), DecodeBmp, 0},
      {"BMP, 4 bits, top down", test::WriteBmp({97, 61, 4, true, 40, 0, {}, {{1, 2, 3}, {40, 50, 60}, {200, 100, 0}}, 3, [&](int x, int y) { return std::uint32_t(index(x, y)); }}), DecodeBmp, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Bitmap full = c.decode(c.bytes, {});
    EXPECT_EQ(c.decode(c.bytes, Budget(full.Width() * full.Height())), full);
    for (long long budget : {2000LL, 500LL}) {
      const Bitmap reduced = c.decode(c.bytes, Budget(budget));
      EXPECT_LE(reduced.Width() * reduced.Height(), budget);
      int step = ReductionStep(full.Width(), full.Height(), budget);
      if (c.rowOffset) step += step % 2;
      ExpectSampled(reduced, full, step, c.rowOffset);
    }
  }
}

TEST(PixelBudget, JpegAndWebpAreScaledWhileTheyDecode) {
  const Bitmap blocks = test::Blocks(160, 96);
  for (bool progressive : {false, true}) {
    const Bitmap jpeg = DecodeJpeg(test::EncodeJpeg(blocks, progressive), Budget(4000));
    EXPECT_EQ(jpeg.Width(), 80);  // 4/8 of each side: the largest eighths within the budget
    EXPECT_EQ(jpeg.Height(), 48);
    EXPECT_NEAR(RedOf(PixelAt(jpeg, 4, 4)), RedOf(PixelAt(blocks, 8, 8)), 6);
  }
  const Bitmap webp = DecodeWebp(test::EncodeWebp(blocks, true), Budget(4000));
  EXPECT_EQ(webp.Width(), 80);
  EXPECT_EQ(webp.Height(), 48);
  EXPECT_EQ(PixelAt(webp, 4, 4), PixelAt(blocks, 8, 8));  // inside a flat block
}

// The first frame of an animation is composed here: black outside the frame, its colours times
// their opacity inside it, at the full size within the budget and reduced above it.
TEST(PixelBudget, AnAnimationsFirstFrameIsComposedOnTheCanvas) {
  const Bitmap blocks = test::Blocks(32, 32);
  auto alpha = [](int x, int) { return std::uint8_t(255 - x * 4); };
  const Bytes file = AnimatedWebp(100, 60, blocks, 40, 20, alpha);
  const Bitmap full = DecodeWebp(file);
  ASSERT_EQ(full.Width(), 100);
  ASSERT_EQ(full.Height(), 60);
  for (int y = 0; y < 60; ++y)
    for (int x = 0; x < 100; ++x) {
      TColor want = RGB(0, 0, 0);
      if (x >= 40 && x < 72 && y >= 20 && y < 52) {
        const TColor c = PixelAt(blocks, x - 40, y - 20);
        const int a = alpha(x - 40, 0);
        want = RGB((RedOf(c) * a + 127) / 255, (GreenOf(c) * a + 127) / 255, (BlueOf(c) * a + 127) / 255);
      }
      ASSERT_EQ(PixelAt(full, x, y), want) << x << "," << y;
    }
  const Bitmap reduced = DecodeWebp(file, Budget(1500));
  ASSERT_EQ(reduced.Width(), 50);
  ASSERT_EQ(reduced.Height(), 30);
  EXPECT_EQ(PixelAt(reduced, 10, 5), RGB(0, 0, 0));
  // Scaled while decoded: inside a flat block of the frame, close to the full picture's colour.
  const TColor got = PixelAt(reduced, 24, 14), want = PixelAt(full, 48, 28);
  EXPECT_NEAR(RedOf(got), RedOf(want), 8);
  EXPECT_NEAR(GreenOf(got), GreenOf(want), 8);
  EXPECT_NEAR(BlueOf(got), BlueOf(want), 8);
}

// The crafted files of a few dozen bytes that claim screens and canvases of 150 megapixels.
TEST(PixelBudget, TinyFilesClaimingHugePicturesCostOnlyTheBudget) {
  const Bytes gif = test::EncodeGif(32768, 4577, {{250, 10, 10}, {0, 0, 0}}, {{0, 0, 1, 1, false, -1, {}, [](int, int) { return std::uint8_t(0); }}});
  EXPECT_LT(gif.size(), 60u);
  const Bitmap fromGif = Picture::Decode(gif, ".gif").Image();
  EXPECT_LE(static_cast<long long>(fromGif.Width()) * fromGif.Height(), kMinPixelBudget);
  EXPECT_EQ(fromGif.Width(), 10923);
  EXPECT_EQ(PixelAt(fromGif, 0, 0), RGB(250, 10, 10));
  EXPECT_EQ(PixelAt(fromGif, 1, 0), RGB(0, 0, 0));

  Bitmap frame(2, 2);
  std::fill(frame.Row(0), frame.Row(1) + 6, std::uint8_t(200));
  const Bytes webp = AnimatedWebp(15998, 9372, frame, 0, 0);
  EXPECT_LT(webp.size(), 160u);
  const Bitmap fromWebp = Picture::Decode(webp, ".webp").Image();
  EXPECT_LE(static_cast<long long>(fromWebp.Width()) * fromWebp.Height(), kMinPixelBudget);
  EXPECT_EQ(PixelAt(fromWebp, 0, 0), RGB(200, 200, 200));
  EXPECT_EQ(PixelAt(fromWebp, 5, 5), RGB(0, 0, 0));
}

}  // namespace
}  // namespace morvale
