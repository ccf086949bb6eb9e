// Which monitor the show takes and which ones it blanks, for the layouts desktops set up:
// side by side, of different sizes, cloned, and one monitor spanning others.
#include "backends/gtk/Monitors.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace morvale {
namespace {

using Monitors = std::vector<GdkRectangle>;

std::string Text(const Monitors& monitors) {
  std::string text;
  for (const GdkRectangle& m : monitors)
    text += std::to_string(m.width) + "x" + std::to_string(m.height) + "+" + std::to_string(m.x) + "+" +
            std::to_string(m.y) + " ";
  return text;
}

constexpr GdkRectangle kLeft{0, 0, 800, 600}, kRight{800, 0, 1024, 768}, kFar{1824, 0, 800, 600};

TEST(Monitors, ThePointersMonitorOrTheNearest) {
  struct Case {
    const char* what;
    Monitors monitors;
    Point pointer;
    GdkRectangle expected;
  };
  const Case cases[] = {
      {"on the right one", {kLeft, kRight, kFar}, {1000, 700}, kRight},
      {"on the last pixel of the left one", {kLeft, kRight}, {799, 599}, kLeft},
      {"below the shorter left one", {kLeft, kRight}, {300, 700}, kLeft},
      {"below it, nearer the right one", {kLeft, kRight}, {790, 700}, kRight},
      {"clones: the first", {kRight, kRight}, {900, 10}, kRight},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Text({MonitorAt(c.monitors, c.pointer)}), Text({c.expected}));
  }
}

// A blank over a monitor that shares pixels with the show's would cover the show.
TEST(Monitors, TheMonitorsBesideTheShowsAreEachBlankedOnce) {
  struct Case {
    const char* what;
    Monitors monitors;
    GdkRectangle shown;
    Monitors expected;
  };
  const GdkRectangle spanning{0, 0, 2624, 768};
  const Case cases[] = {
      {"three side by side", {kLeft, kRight, kFar}, kRight, {kLeft, kFar}},
      {"one alone", {kLeft}, kLeft, {}},
      {"a clone of the show's", {kLeft, kRight, kRight}, kRight, {kLeft}},
      {"two clones beside", {kLeft, kLeft, kRight}, kRight, {kLeft}},
      {"one spanning all", {kLeft, kRight, spanning}, kLeft, {kRight}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Text(MonitorsBeside(c.monitors, c.shown)), Text(c.expected));
  }
}

}  // namespace
}  // namespace morvale
