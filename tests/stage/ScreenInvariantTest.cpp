// The checks the stage makes after each frame and paint in debug builds: they find a stale pixel
// and nothing else.
#include <gtest/gtest.h>

#include <cstring>

#include "stage/ScreenInvariant.h"
#include "support/PixelMasks.h"

namespace morvale {
namespace {

using testing::SolidBitmap;

constexpr int kW = 20, kH = 10;

void Put(Bitmap& b, int x, int y, std::uint8_t value) { std::memset(b.Row(y) + 3 * x, value, 3); }

TEST(ScreenInvariant, FindsTheFirstPixelThatIsNeitherWhereTheFrameSaysNot) {
  const Bitmap old = SolidBitmap(kW, kH, 0x000000), target = SolidBitmap(kW, kH, 0xFFFFFF);
  enum Kind { kRectangle, kRegionFrame, kTurned };
  struct Case {
    const char* what;
    Rect bounds;
    Kind kind;
    int x, y;              // the pixel the screen holds of the target, or -1 for none
    const char* expected;  // nullptr: no fault
  };
  const Case cases[] = {
      {"the old picture, nothing changed", {}, kRectangle, -1, 0, nullptr},
      {"a change inside the bounds", {5, 2, 10, 6}, kRectangle, 7, 3, nullptr},
      {"a change outside them", {5, 2, 10, 6}, kRectangle, 12, 3, "the screen's pixel 12,3 is not the old picture's"},
      {"a change on a row the bounds miss", {5, 2, 10, 6}, kRectangle, 7, 8, "the screen's pixel 7,8 is not the old picture's"},
      {"the region's pixel", {}, kRegionFrame, 6, 3, "the screen's pixel 7,3 is not the target picture's"},
      {"turned pixels may hold anything", {}, kTurned, 6, 3, nullptr},
      {"beside the turned pixels", {}, kTurned, 8, 3, "the screen's pixel 8,3 is not the old picture's"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Bitmap screen = old;
    if (c.x >= 0) Put(screen, c.x, c.y, 0xFF);
    // The region: two pixels, of which the screen holds at most the one at (6, 3).
    const Damage differs = c.kind == kRectangle ? Damage(c.bounds)
                                                : Damage(Region::FromRect(6, 3, 8, 4), c.kind == kRegionFrame);
    const auto fault = FindScreenFault(screen, old, target, differs);
    if (c.expected) {
      ASSERT_TRUE(fault.has_value());
      EXPECT_EQ(*fault, c.expected);
    } else {
      EXPECT_FALSE(fault.has_value()) << *fault;
    }
  }
  // Bitmaps of another size claim nothing.
  EXPECT_FALSE(FindScreenFault(SolidBitmap(kW, kH, 0x123456), SolidBitmap(kW + 1, kH, 0), target, {}));
}

TEST(ScreenInvariant, FindsABufferPixelNeitherDamageExcuses) {
  const Bitmap screen = SolidBitmap(kW, kH, 0x000000);
  struct Case {
    const char* what;
    Damage lags, unpainted;
    int x, y;              // the pixel in which the buffer differs, or -1 for none
    const char* expected;  // nullptr: no fault
  };
  const Damage rect{Rect{5, 2, 10, 6}};
  const Damage exact{Region::FromRect(6, 3, 8, 4)};
  const Case cases[] = {
      {"the screen's pixels", {}, {}, -1, 0, nullptr},
      {"a pixel the buffer lags in", rect, {}, 9, 5, nullptr},
      {"a pixel the window was not painted", {}, rect, 5, 2, nullptr},
      {"a pixel of an exact lag", exact, {}, 7, 3, nullptr},
      {"beside an exact lag", exact, {}, 8, 3, "the buffer's pixel 8,3 is not the screen's"},
      {"outside both", rect, exact, 3, 1, "the buffer's pixel 3,1 is not the screen's"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Bitmap buffer = screen;
    if (c.x >= 0) Put(buffer, c.x, c.y, 0xFF);
    const auto fault = FindBufferFault(buffer, screen, c.lags, c.unpainted);
    if (c.expected) {
      ASSERT_TRUE(fault.has_value());
      EXPECT_EQ(*fault, c.expected);
    } else {
      EXPECT_FALSE(fault.has_value()) << *fault;
    }
  }
  EXPECT_FALSE(FindBufferFault(SolidBitmap(kW, kH, 0x123456), SolidBitmap(kW + 1, kH, 0), {}, {}));
}

}  // namespace
}  // namespace morvale
