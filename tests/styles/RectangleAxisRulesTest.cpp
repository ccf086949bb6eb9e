// The geometry of the rectangle styles: the axis rules, the roll band, and which rules the
// catalogue gives styles 1..57.
#include <gtest/gtest.h>

#include "stage/StyleCatalogue.h"
#include "stage/styles/RectangleStyles.h"

namespace morvale {
namespace {

// One expected placement along one axis: the rule, the axis length, the progress as a length along
// it, the destination span on the screen and the span of the new image copied into it.
struct AxisCase {
  AxisRule rule;
  int length, progress;
  AxisSpan dest, source;
};

TEST(RectangleAxisRules, PlaceDestinationAndSourceAlongAnAxis) {
  using enum AxisRule;
  // Worked case: SqueezeAtMiddle with length 800 and progress 200 centres the span, so dest starts
  // at (800 - 200) / 2 = 300 and ends at 300 + 200 = 500; with 7 and 4 it starts at 3 / 2 = 1 and
  // ends at 5. MagnifyToMiddle then stretches source {300, 500} over a destination that overhangs
  // each end by 800 - 200 = 600.
  const AxisCase cases[] = {
      {Whole, 800, 200, {0, 800}, {0, 800}},
      {SqueezeAtHighEdge, 800, 200, {600, 800}, {0, 800}},
      {SqueezeAtLowEdge, 800, 200, {0, 200}, {0, 800}},
      {SqueezeAtMiddle, 800, 200, {300, 500}, {0, 800}},
      {SlideFromHighEdge, 800, 200, {600, 1400}, {0, 800}},
      {SlideFromLowEdge, 800, 200, {-600, 200}, {0, 800}},
      {RevealAtLowEdge, 800, 200, {0, 200}, {0, 200}},
      {RevealAtHighEdge, 800, 200, {600, 800}, {600, 800}},
      {RevealAtMiddle, 800, 200, {300, 500}, {300, 500}},
      {MagnifyToLowEdge, 800, 200, {0, 1400}, {0, 200}},
      {MagnifyToHighEdge, 800, 200, {-600, 800}, {600, 800}},
      {MagnifyToMiddle, 800, 200, {-600, 1400}, {300, 500}},
      // Odd lengths: the middle rules truncate both ends.
      {SqueezeAtMiddle, 7, 4, {1, 5}, {0, 7}},
      {RevealAtMiddle, 7, 4, {1, 5}, {1, 5}},
      {MagnifyToMiddle, 7, 4, {-3, 10}, {1, 5}},
      // The ends of a run: nothing of the new image at 0, all of it in place at the full length.
      {SlideFromLowEdge, 9, 0, {-9, 0}, {0, 9}},
      {MagnifyToHighEdge, 9, 0, {-9, 9}, {9, 9}},
      {MagnifyToMiddle, 9, 9, {0, 9}, {0, 9}},
      {SlideFromHighEdge, 9, 9, {0, 9}, {0, 9}},
  };
  // Only dest and source are checked, so both members of AxisPlacement must match for every case.
  for (const AxisCase& c : cases) {
    // The rule is traced as its enum number, since AxisRule has no stream operator here.
    SCOPED_TRACE(testing::Message() << "rule " << int(c.rule) << " L " << c.length << " l " << c.progress);
    const AxisPlacement placed = PlaceOnAxis(c.rule, c.length, c.progress);
    EXPECT_EQ(placed.dest, c.dest);
    EXPECT_EQ(placed.source, c.source);
  }
}

// The cases fit the smallest of progress / 2, (length - progress) / 2 and length / 10: 100 and 19
// gives 9, 100 and 81 gives 9, and 31 and 3 gives 1 before the tenth (3) applies.
TEST(RectangleAxisRules, RollBandFollowsTheProgressNearTheEdgesAndIsATenthBetween) {
  struct Case {
    int length, progress, band;
  } const cases[] = {
      {100, 0, 0},  {100, 19, 9}, {100, 20, 10}, {100, 50, 10},
      {100, 80, 10}, {100, 81, 9}, {100, 100, 0}, {31, 3, 1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(UnrollBandWidth(c.length, c.progress), c.band) << c.length << " " << c.progress;
}

// Styles 1..11 move only along x, 18..28 only along y, and 35..53 along both. The remaining
// numbers up to 57 draw several pieces and are left out of this table.
TEST(RectangleCatalogue, SingleRectangleStylesUseTheirTwoAxisRules) {
  using enum AxisRule;
  struct Row {
    int style;
    AxisRule x, y;
  } const rows[] = {
      {1, SqueezeAtHighEdge, Whole},  {2, SqueezeAtLowEdge, Whole},   {3, SlideFromHighEdge, Whole},
      {4, SlideFromLowEdge, Whole},   {5, RevealAtLowEdge, Whole},    {6, RevealAtHighEdge, Whole},
      {7, MagnifyToLowEdge, Whole},   {8, MagnifyToHighEdge, Whole},  {9, MagnifyToMiddle, Whole},
      {10, SqueezeAtMiddle, Whole},   {11, RevealAtMiddle, Whole},
      {18, Whole, SqueezeAtHighEdge}, {19, Whole, SqueezeAtLowEdge},  {20, Whole, SlideFromHighEdge},
      {21, Whole, SlideFromLowEdge},  {22, Whole, RevealAtLowEdge},   {23, Whole, RevealAtHighEdge},
      {24, Whole, MagnifyToLowEdge},  {25, Whole, MagnifyToHighEdge}, {26, Whole, MagnifyToMiddle},
      {27, Whole, SqueezeAtMiddle},   {28, Whole, RevealAtMiddle},
      {35, SqueezeAtHighEdge, SqueezeAtHighEdge}, {36, SqueezeAtHighEdge, SqueezeAtLowEdge},
      {37, SqueezeAtLowEdge, SqueezeAtLowEdge},   {38, SqueezeAtLowEdge, SqueezeAtHighEdge},
      {39, SlideFromHighEdge, SlideFromHighEdge}, {40, SlideFromHighEdge, SlideFromLowEdge},
      {41, SlideFromLowEdge, SlideFromLowEdge},   {42, SlideFromLowEdge, SlideFromHighEdge},
      {43, RevealAtLowEdge, RevealAtLowEdge},     {44, RevealAtLowEdge, RevealAtHighEdge},
      {45, RevealAtHighEdge, RevealAtHighEdge},   {46, RevealAtHighEdge, RevealAtLowEdge},
      {47, MagnifyToLowEdge, MagnifyToLowEdge},   {48, MagnifyToLowEdge, MagnifyToHighEdge},
      {49, MagnifyToHighEdge, MagnifyToHighEdge}, {50, MagnifyToHighEdge, MagnifyToLowEdge},
      {51, MagnifyToMiddle, MagnifyToMiddle},     {52, SqueezeAtMiddle, SqueezeAtMiddle},
      {53, RevealAtMiddle, RevealAtMiddle},
  };
  // Each row is checked on its own, so one wrong catalogue entry reports its style number without
  // stopping the others.
  for (const Row& row : rows) {
    const StyleEntry& entry = StyleAt(row.style);
    // Comparing function addresses shows that all these styles share one rule and differ only in
    // the axis pair passed as their parameters.
    EXPECT_EQ(entry.rule, &SingleRectangleRule) << "style " << row.style;
    EXPECT_EQ(entry.params, AxisRules(row.x, row.y)) << "style " << row.style;
  }
}

// Unlike the table above, this covers the multi-piece styles as well, checking only that each has
// a family and a callable rule.
TEST(RectangleCatalogue, EveryRectangleStyleHasARule) {
  for (int style = 1; style <= 57; ++style) {
    EXPECT_EQ(StyleAt(style).family, StyleFamily::Rectangle) << style;
    EXPECT_NE(StyleAt(style).rule, nullptr) << style;
  }
}

}  // namespace
}  // namespace morvale
