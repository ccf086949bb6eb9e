// The fade and the pivots, which write the screen's pixels themselves.
#include <gtest/gtest.h>

#include <cmath>
#include <algorithm>
#include <cstring>
#include <numbers>
#include <string>
#include <vector>

#include "support/PixelMasks.h"
#include "stage/FrameRenderer.h"
#include "stage/styles/PixelKernels.h"
#include "stage/styles/PixelStyles.h"

namespace morvale {
namespace {

using testing::PatternBitmap;
using testing::SolidBitmap;

// Old bytes count up along the row and new bytes down the column, so 256 x 256 holds every pair.
void EveryBytePair(int width, int height, Bitmap& old, Bitmap& target) {
  old.SetSize(width, height);
  target.SetSize(width, height);
  for (int y = 0; y < height; ++y) {
    for (int i = 0; i < 3 * width; ++i) {
      old.Row(y)[i] = std::uint8_t(i / 3 + 85 * (i % 3));
      target.Row(y)[i] = std::uint8_t(y + 7 * (i % 3));
    }
  }
}

// Each of these runs on every form of the inner loops (AVX2, SSE2, one byte at a time) that this
// processor can run; the widest is what the show uses, the others what it uses elsewhere.
class OnEveryKernelPath : public ::testing::TestWithParam<KernelPath> {
 protected:
  void SetUp() override {
    if (!ForceKernelPath(GetParam()))
      GTEST_SKIP() << "this processor has no " << KernelPathName(GetParam());
  }
  void TearDown() override { ForceKernelPath(BestKernelPath()); }
};
using FadeKernels = OnEveryKernelPath;
using PivotKernels = OnEveryKernelPath;
using DisplayKernels = OnEveryKernelPath;

TEST(FadeBlend, HalfwayFromBlackToWhiteIsTruncated) {
  Bitmap screen = SolidBitmap(7, 3, 0);
  FadeBlend(screen, SolidBitmap(7, 3, 0xFFFFFF), 50);
  EXPECT_EQ(screen, SolidBitmap(7, 3, RGB(127, 127, 127)));
}

// Every pair of old and new byte at every progress, in rows long and short enough to take both
// the wide path and the byte-by-byte tail, and rows as long as a screen's, written past the
// caches from a different alignment on each row.
TEST_P(FadeKernels, ExactForEveryByteAndProgress) {
  struct Size {
    int width, height;
  };
  for (const Size size : {Size{256, 256}, Size{5, 3}, Size{21, 4}, Size{1, 1}, Size{2900, 5}}) {
    SCOPED_TRACE(::testing::Message() << size.width << "x" << size.height);
    Bitmap old, target;
    EveryBytePair(size.width, size.height, old, target);
    for (int P = 0; P <= 100; ++P) {
      Bitmap screen = old;
      FadeBlend(screen, target, P);
      // The same from the old bitmap onto a screen holding anything.
      Bitmap fromOld = PatternBitmap(size.width, size.height, 5);
      FadeBlend(fromOld, old, target, P);
      for (int y = 0; y < size.height; ++y) {
        for (int i = 0; i < 3 * size.width; ++i) {
          const unsigned expected = (old.Row(y)[i] * (100u - P) + P * target.Row(y)[i]) / 100u;
          ASSERT_EQ(screen.Row(y)[i], expected) << "P " << P << " row " << y << " byte " << i;
          ASSERT_EQ(fromOld.Row(y)[i], expected) << "from old, P " << P << " row " << y << " byte " << i;
        }
      }
    }
  }
}

// The blend written as display words, against the bitmap blend converted, for every pair of
// bytes at every progress. Rows start at every word of a 32-byte line (the wide path streams from
// a line's start), long rows and a frame past the streaming size included, and a guard word
// around each row must stay untouched.
TEST_P(FadeKernels, OnDisplayWordsEqualsTheBlendConverted) {
  struct Size {
    int width, height;
    int progressStep;
  };
  constexpr std::uint32_t kGuard = 0xDEADBEEF;
  for (const Size size : {Size{256, 256, 1}, Size{1, 1, 1}, Size{9, 3, 1}, Size{10, 3, 1},
                          Size{27, 9, 1}, Size{2900, 9, 7}, Size{1030, 1030, 33}}) {
    SCOPED_TRACE(::testing::Message() << size.width << "x" << size.height);
    Bitmap old, target;
    EveryBytePair(size.width, size.height, old, target);
    // Row y starts y + 1 words into its stride, so the starts go round a 32-byte line.
    const std::ptrdiff_t stride = size.width + 9;
    std::vector<std::uint32_t> words(std::size_t(stride) * size.height + 8);
    const XrgbPixels display{words.data() + 1, stride, size.width, size.height};
    auto rowStart = [&](int y) { return display.Row(y) + (y % 8); };
    for (int P = 0; P <= 100; P += size.progressStep) {
      std::fill(words.begin(), words.end(), kGuard);
      // Each row as its own one-row display, so every start alignment is met.
      for (int y = 0; y < size.height; ++y) {
        const XrgbPixels row{rowStart(y), stride, size.width, 1};
        Bitmap oldRow(size.width, 1), targetRow(size.width, 1);
        std::memcpy(oldRow.Row(0), old.Row(y), 3 * std::size_t(size.width));
        std::memcpy(targetRow.Row(0), target.Row(y), 3 * std::size_t(size.width));
        FadeBlendOnDisplay(row, oldRow, targetRow, P);
      }
      Bitmap blended(size.width, size.height);
      FadeBlend(blended, old, target, P);
      for (int y = 0; y < size.height; ++y) {
        const std::uint32_t* row = rowStart(y);
        ASSERT_EQ(row[-1], kGuard) << "P " << P << " before row " << y;
        ASSERT_EQ(row[size.width], kGuard) << "P " << P << " after row " << y;
        for (int x = 0; x < size.width; ++x) {
          const std::uint8_t* pixel = blended.Row(y) + 3 * x;
          const std::uint32_t expected = pixel[0] | pixel[1] << 8 | std::uint32_t(pixel[2]) << 16;
          ASSERT_EQ(row[x], expected) << "P " << P << " row " << y << " pixel " << x;
        }
      }
    }
    // The whole frame at once, as the show writes it (the largest size streams).
    std::fill(words.begin(), words.end(), kGuard);
    FadeBlendOnDisplay(display, old, target, 61);
    Bitmap blended(size.width, size.height);
    FadeBlend(blended, old, target, 61);
    for (int y = 0; y < size.height; ++y) {
      ASSERT_EQ(display.Row(y)[size.width], kGuard) << "after row " << y;
      for (int x = 0; x < size.width; ++x) {
        const std::uint8_t* pixel = blended.Row(y) + 3 * x;
        ASSERT_EQ(display.Row(y)[x], pixel[0] | pixel[1] << 8 | std::uint32_t(pixel[2]) << 16)
            << "whole frame, row " << y << " pixel " << x;
      }
    }
  }
}

// Every style that can draw on display pixels, through the renderer's entry: the words equal the
// frame RenderTransitionFrame leaves on the screen, converted, at sizes wide and tall, and taller
// than the pivot's bands of 64 rows, and nothing beyond each row is written.
TEST_P(DisplayKernels, EveryFrameOnDisplayEqualsTheScreenFrameConverted) {
  constexpr std::uint32_t kGuard = 0xDEADBEEF;
  struct Size {
    int width, height;
  };
  int styles = 0;
  for (int style = 0; style < kStyleCount; ++style) {
    if (!StyleAt(style).displayRule) continue;
    ++styles;
    for (const Size size : {Size{70, 45}, Size{45, 70}, Size{131, 150}, Size{1, 1}}) {
      const Bitmap old = PatternBitmap(size.width, size.height, 3);
      const Bitmap target = PatternBitmap(size.width, size.height, 4);
      const std::ptrdiff_t stride = size.width + 3;
      std::vector<std::uint32_t> words(std::size_t(stride) * size.height, kGuard);
      const XrgbPixels display{words.data(), stride, size.width, size.height};
      ASSERT_TRUE(CanRenderOnDisplay(style, old, target, display));
      for (int progress : {0, 1, 13, 50, 77, 99, 100}) {
        SCOPED_TRACE(::testing::Message() << "style " << style << ", " << size.width << "x"
                                          << size.height << ", progress " << progress);
        RenderFrameOnDisplay(style, progress, old, target, display);
        Bitmap screen = PatternBitmap(size.width, size.height, 5);
        RenderTransitionFrame(style, progress, 4, old, target, screen);
        for (int y = 0; y < size.height; ++y) {
          for (int x = 0; x < size.width; ++x) {
            const std::uint8_t* pixel = screen.Row(y) + 3 * x;
            ASSERT_EQ(display.Row(y)[x], pixel[0] | pixel[1] << 8 | std::uint32_t(pixel[2]) << 16)
                << "pixel " << x << "," << y;
          }
          for (int x = size.width; x < stride; ++x) ASSERT_EQ(display.Row(y)[x], kGuard);
        }
      }
    }
  }
  EXPECT_EQ(styles, 5);  // the fade and the four pivots
}

TEST(FadeBlend, TouchesOnlyPixelsInsideBothBitmaps) {
  Bitmap screen = SolidBitmap(10, 6, 0);
  FadeBlend(screen, SolidBitmap(4, 9, 0xFFFFFF), 100);
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 10; ++x)
      EXPECT_EQ(screen.Row(y)[3 * x], (x < 4) ? 255 : 0) << x << "," << y;
}

// The plain rule, pixel by pixel, with the library's rounding to even.
Bitmap PivotReference(const Bitmap& screen, const Bitmap& target, int CX, int CY, double angle) {
  Bitmap out = screen;
  const double s = std::sin(angle), c = std::cos(angle);
  for (int y = 0; y < target.Height(); ++y) {
    for (int x = 0; x < target.Width(); ++x) {
      const int dx = x - CX, dy = y - CY;
      const int sx = int(std::nearbyint(dx * c - dy * s)) + CX;
      const int sy = int(std::nearbyint(dx * s + dy * c)) + CY;
      if (sx >= 0 && sx < target.Width() && sy >= 0 && sy < target.Height())
        std::memcpy(out.Row(y) + 3 * x, target.Row(sy) + 3 * sx, 3);
    }
  }
  return out;
}

// On the AVX2 path, with the sources fetched by gathers and by plain loads (which of the two the
// program uses is measured on the processor).
TEST_P(PivotKernels, SamePixelsAsThePlainRule) {
  struct Size {
    int width, height;
  };
  struct ScopedGathers {
    explicit ScopedGathers(bool gather) { ForcePivotGathers(gather); }
    ~ScopedGathers() { ForcePivotGathers(std::nullopt); }
  };
  for (const bool gather : {false, true}) {
    const ScopedGathers gathers(gather);
    SCOPED_TRACE(gather ? "gathers" : "plain loads");
    for (const Size size : {Size{97, 61}, Size{64, 64}, Size{40, 90}, Size{300, 7}}) {
      const int W = size.width, H = size.height;
      const Bitmap old = PatternBitmap(W, H, 1), target = PatternBitmap(W, H, 2);
      const int pivots[][2] = {{-1, -1}, {-1, H}, {W, -1}, {W, H}, {W / 2, H / 3}};
      for (const auto& pivot : pivots) {
        // Every step of a run, and turns outside a quarter (both signs of sine and cosine).
        for (int k = -60; k <= 200; k += (k >= 0 && k <= 100) ? 1 : 13) {
          const double angle = double(100 - k) * std::numbers::pi / 200;
          Bitmap screen = old;
          PivotCopy(screen, target, pivot[0], pivot[1], angle);
          const Bitmap expected = PivotReference(old, target, pivot[0], pivot[1], angle);
          ASSERT_EQ(screen, expected)
              << W << "x" << H << " pivot " << pivot[0] << "," << pivot[1] << " k " << k;
          // The same from the old bitmap onto a screen holding anything.
          Bitmap fromOld = PatternBitmap(W, H, 3);
          PivotCopy(fromOld, old, target, pivot[0], pivot[1], angle);
          ASSERT_EQ(fromOld, expected)
              << "from old " << W << "x" << H << " pivot " << pivot[0] << "," << pivot[1] << " k " << k;
        }
      }
    }
  }
}

TEST(PivotCopy, TouchesOnlyPixelsInsideBothBitmaps) {
  Bitmap screen = SolidBitmap(12, 5, 0x123456);
  PivotCopy(screen, SolidBitmap(5, 9, 0xFFFFFF), -1, -1, 0.0);
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 12; ++x) EXPECT_EQ(screen.Row(y)[0 + 3 * x], x < 5 ? 0xFF : 0x12);
}

TEST(PixelStyles, PivotsSwingInAboutTheirCorners) {
  constexpr int W = 120, H = 80;
  const Bitmap old = SolidBitmap(W, H, 0);
  struct Case {
    int style, cornerX, cornerY;  // the screen corner next to the pivot
  };
  const Case cases[] = {{119, 0, 0}, {120, 0, H - 1}, {121, W - 1, 0}, {122, W - 1, H - 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.style);
    const Bitmap picture = PatternBitmap(W, H, 4);
    Bitmap screen;
    RenderTransitionFrame(c.style, 0, 1, old, picture, screen);
    EXPECT_EQ(screen, old) << "a quarter turn leaves the picture off the screen";
    RenderTransitionFrame(c.style, 100, 1, old, picture, screen);
    EXPECT_EQ(screen, picture);
    // Halfway a white picture shows near the pivot's corner and not yet at the opposite one.
    RenderTransitionFrame(c.style, 50, 1, old, SolidBitmap(W, H, 0xFFFFFF), screen);
    auto white = [&](int x, int y) { return screen.Row(y)[3 * x] == 0xFF; };
    int nearCorner = 0;
    for (int y = 0; y < 6; ++y)
      for (int x = 0; x < 6; ++x)
        nearCorner += white(c.cornerX == 0 ? x : W - 1 - x, c.cornerY == 0 ? y : H - 1 - y);
    EXPECT_GT(nearCorner, 0);
    EXPECT_FALSE(white(W - 1 - c.cornerX, H - 1 - c.cornerY));
  }
}

std::string PathName(const ::testing::TestParamInfo<KernelPath>& info) {
  return KernelPathName(info.param);
}
const auto kEveryPath = ::testing::Values(KernelPath::Scalar, KernelPath::Sse2, KernelPath::Avx2);
INSTANTIATE_TEST_SUITE_P(Paths, FadeKernels, kEveryPath, PathName);
INSTANTIATE_TEST_SUITE_P(Paths, PivotKernels, kEveryPath, PathName);
INSTANTIATE_TEST_SUITE_P(Paths, DisplayKernels, kEveryPath, PathName);

}  // namespace
}  // namespace morvale
