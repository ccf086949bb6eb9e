// Which monitors the show blanks, in the (left, top, right, bottom) terms both backends hand
// over: monitors that only touch the show's edge are blanked, the ones sharing a pixel with it
// are not, and a layout left of or above the primary monitor has negative coordinates.
#include "platform/MonitorLayout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace morvale {
namespace {

using Monitors = std::vector<Rect>;

std::string Text(const Monitors& monitors) {
  std::string text;
  for (const Rect& m : monitors)
    text += "(" + std::to_string(m.left) + "," + std::to_string(m.top) + ")-(" + std::to_string(m.right) + "," +
            std::to_string(m.bottom) + ") ";
  return text;
}

TEST(MonitorLayout, BlanksEachMonitorSharingNoPixelWithTheShowsOnce) {
  constexpr Rect kPrimary{0, 0, 1920, 1080}, kLeft{-1280, 0, 0, 1024}, kAbove{0, -768, 1024, 0},
      kRight{1920, 0, 3200, 1024};
  struct Case {
    const char* what;
    Monitors monitors;
    Rect shown;
    Monitors expected;
  };
  const Case cases[] = {
      {"one alone", {kPrimary}, kPrimary, {}},
      {"left of and above the primary, touching its edges", {kLeft, kPrimary, kAbove}, kPrimary, {kLeft, kAbove}},
      {"the show on the left one", {kLeft, kPrimary, kRight}, kLeft, {kPrimary, kRight}},
      {"overlapping the show's by one column", {kPrimary, {1919, 0, 3199, 1024}}, kPrimary, {}},
      {"a clone of the show's and two of another", {kPrimary, kRight, kPrimary, kRight}, kPrimary, {kRight}},
      {"one spanning the show's and another", {kPrimary, kRight, {0, 0, 3200, 1080}}, kRight, {kPrimary}},
      {"a monitor without pixels", {kPrimary, {1920, 0, 1920, 1080}}, kPrimary, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Text(MonitorsBeside(c.monitors, c.shown)), Text(c.expected));
  }
}

}  // namespace
}  // namespace morvale
