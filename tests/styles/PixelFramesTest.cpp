// Whole frames of styles 58 to 127 through the frame renderer, checked pixel by pixel.
#include <gtest/gtest.h>

#include "support/PixelMasks.h"
#include "platform/Arith.h"
#include "stage/FrameRenderer.h"
#include "stage/StyleCatalogue.h"

namespace morvale {
namespace {

using testing::Mask;

// An old image that differs from the target in every byte, so each pixel tells which it shows.
Bitmap Inverse(const Bitmap& b) {
  Bitmap out = b;
  for (int y = 0; y < out.Height(); ++y)
    for (int i = 0; i < 3 * out.Width(); ++i) out.Row(y)[i] ^= 0x80;
  return out;
}

class StyleFrames : public ::testing::TestWithParam<int> {};

TEST_P(StyleFrames, OldImageAtZeroNewImageAtHundred) {
  const int style = GetParam();
  for (auto [W, H] : {std::pair{96, 72}, std::pair{50, 81}}) {
    SCOPED_TRACE(::testing::Message() << W << "x" << H);
    const Bitmap target = testing::PatternBitmap(W, H, 9), old = Inverse(target);
    Bitmap screen;
    RenderTransitionFrame(style, 0, 2, old, target, screen);
    EXPECT_EQ(screen, old);
    RenderTransitionFrame(style, 100, 2, old, target, screen);
    EXPECT_EQ(screen, target);
  }
}

// A region style shows the new image exactly inside its frame region and the old image
// everywhere else.
TEST_P(StyleFrames, RegionStylesShowTheNewImageInsideTheirRegion) {
  const int style = GetParam();
  const StyleEntry& entry = StyleAt(style);
  ASSERT_NE(entry.rule, nullptr);
  if (entry.family != StyleFamily::Region) GTEST_SKIP() << "pixel style";
  constexpr int W = 150, H = 104;
  const Bitmap target = testing::PatternBitmap(W, H, 5), old = Inverse(target);
  for (int P : {3, 37, 64, 99}) {
    SCOPED_TRACE(P);
    Bitmap screen;
    RandSeed(std::uint32_t(1000 * style + P));
    RenderTransitionFrame(style, P, 3, old, target, screen);
    RandSeed(std::uint32_t(1000 * style + P));
    const Mask expected = testing::MaskOf(testing::StyleRegion(style, W, H, P, 3), W, H);
    EXPECT_TRUE(testing::TargetPixels(screen, old, target) == expected);
  }
}

TEST(StyleFrames, FadeBlendsEveryPixelByProgress) {
  const Bitmap target = testing::SolidBitmap(33, 17, 0xFFFFFF);
  const Bitmap old = testing::SolidBitmap(33, 17, 0);
  Bitmap screen;
  RenderTransitionFrame(118, 40, 1, old, target, screen);
  EXPECT_EQ(screen, testing::SolidBitmap(33, 17, RGB(102, 102, 102)));
}

std::vector<int> RegionAndPixelStyles() {
  std::vector<int> styles;
  for (int style = 58; style <= 127; ++style) styles.push_back(style);
  return styles;
}

INSTANTIATE_TEST_SUITE_P(Styles58To127, StyleFrames, ::testing::ValuesIn(RegionAndPixelStyles()));

}  // namespace
}  // namespace morvale
