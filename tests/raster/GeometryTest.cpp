// The one rectangle intersection, union and int clamp every layer uses.
#include "raster/Geometry.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>

namespace morvale {
namespace {

TEST(Geometry, IntersectAndUnionOfRectangles) {
  struct Case {
    Rect a, b, intersection, unionOf;
  } cases[] = {
      {{0, 0, 10, 10}, {5, 5, 20, 20}, {5, 5, 10, 10}, {0, 0, 20, 20}},
      {{0, 0, 10, 10}, {10, 0, 20, 10}, {}, {0, 0, 20, 10}},        // touching edges share nothing
      {{-5, -5, 5, 5}, {0, 0, 800, 600}, {0, 0, 5, 5}, {-5, -5, 800, 600}},
      {{0, 0, 10, 10}, {2, 2, 2, 8}, {}, {0, 0, 10, 10}},           // an empty one adds nothing
      {{3, 3, 1, 1}, {0, 0, 4, 4}, {}, {0, 0, 4, 4}},               // nor does an inverted one
      {{INT_MIN, INT_MIN, INT_MAX, INT_MAX}, {1, 2, 3, 4}, {1, 2, 3, 4}, {INT_MIN, INT_MIN, INT_MAX, INT_MAX}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Intersect(c.a, c.b), c.intersection);
    EXPECT_EQ(Intersect(c.b, c.a), c.intersection);
    EXPECT_EQ(Union(c.a, c.b), c.unionOf);
    EXPECT_EQ(Union(c.b, c.a), c.unionOf);
  }
}

TEST(Geometry, ClampToIntHoldsToTheIntRange) {
  EXPECT_EQ(ClampToInt(0), 0);
  EXPECT_EQ(ClampToInt(-7), -7);
  EXPECT_EQ(ClampToInt(std::int64_t{INT_MAX} + 1), INT_MAX);
  EXPECT_EQ(ClampToInt(std::int64_t{INT_MIN} - 1), INT_MIN);
  EXPECT_EQ(ClampToInt(INT64_MAX), INT_MAX);
  EXPECT_EQ(ClampToInt(INT64_MIN), INT_MIN);
}

}  // namespace
}  // namespace morvale
