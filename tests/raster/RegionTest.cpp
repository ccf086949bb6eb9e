/*
 * Tests Region by comparing each built or combined region with a pixel set computed straight from
 * a plain rule written here. The rules are: inside a rectangle, boolean algebra on two rectangle
 * lists, the round-rectangle centre test and non-zero winding. PixelSet::Of turns either a region
 * or a predicate into comparable sets, and on a mismatch Picture prints both. Each result also
 * goes through IsCanonical. The random cases use fixed seeds, so any failure repeats. Rects are
 * left, top, right, bottom, with right and bottom exclusive.
 */
#include "raster/Region.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "RegionTestUtil.h"

namespace morvale {
namespace {

using test::IsCanonical;
using test::PixelSet;

TEST(RegionRect, CoversLeftTopToRightBottomExclusive) {
  struct Case {
    Rect r;
    long long area;
  } cases[] = {
      {{2, 3, 5, 7}, 12}, {{0, 0, 1, 1}, 1}, {{-3, -2, 0, 1}, 9},
      {{4, 4, 4, 9}, 0},  {{4, 4, 9, 4}, 0}, {{5, 5, 2, 9}, 0}, {{5, 9, 7, 2}, 0},
  };
  // The areas follow from the extents, for example (5 - 2) × (7 - 3) = 12 and (0 + 3) × (1 + 2) =
  // 9; a zero or inverted extent gives an empty region.
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.r.left << "," << c.r.top << "," << c.r.right << "," << c.r.bottom);
    const Region r = Region::FromRect(c.r);
    EXPECT_EQ(r.Area(), c.area);
    EXPECT_EQ(r.Empty(), c.area == 0);
    EXPECT_TRUE(IsCanonical(r));
    EXPECT_EQ(PixelSet::Of(r), PixelSet::Of([&](int x, int y) {
                return x >= c.r.left && x < c.r.right && y >= c.r.top && y < c.r.bottom;
              }));
    // Bounds are compared only for non-empty regions, since an inverted or zero-width input cannot
    // come back as the bounds.
    if (c.area) {
      EXPECT_EQ(r.Bounds(), c.r);
    }
  }
}

std::vector<Rect> RandomRects(std::mt19937& rng, int count) {
  // Extents from -2 produce empty and inverted rectangles, and positions from -2 reach negative
  // coordinates.
  std::uniform_int_distribution<int> pos(-2, 30), ext(-2, 10);
  std::vector<Rect> rects;
  for (int i = 0; i < count; ++i) {
    const int x = pos(rng), y = pos(rng);
    rects.push_back({x, y, x + ext(rng), y + ext(rng)});
  }
  return rects;
}

// Brute-force membership in the union of the rectangles, with each right and bottom edge
// exclusive.
bool InAny(const std::vector<Rect>& rects, int x, int y) {
  for (const Rect& r : rects)
    if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) return true;
  return false;
}

TEST(RegionCombine, MatchesPixelAlgebraForEveryMode) {
  std::mt19937 rng(7);
  const struct {
    Region::Mode mode;
    bool (*keep)(bool, bool);
  } modes[] = {
      {Region::Mode::Union, [](bool a, bool b) { return a || b; }},
      {Region::Mode::Intersect, [](bool a, bool b) { return a && b; }},
      {Region::Mode::Xor, [](bool a, bool b) { return a != b; }},
      {Region::Mode::Diff, [](bool a, bool b) { return a && !b; }},
  };
  for (int round = 0; round < 60; ++round) {
    // round % 5 and round % 7 vary the rectangle counts, zero included, so empty operands are
    // tested as well.
    const auto ra = RandomRects(rng, round % 5), rb = RandomRects(rng, round % 7);
    const Region a = Region::FromRects(ra), b = Region::FromRects(rb);
    for (const auto& m : modes) {
      SCOPED_TRACE(testing::Message() << "round " << round << " mode " << int(m.mode));
      Region out;
      Region::Combine(out, a, b, m.mode);
      const PixelSet expected = PixelSet::Of([&](int x, int y) { return m.keep(InAny(ra, x, y), InAny(rb, x, y)); });
      EXPECT_EQ(PixelSet::Of(out), expected) << PixelSet::Of(out).Picture() << "\n" << expected.Picture();
      EXPECT_TRUE(IsCanonical(out));

      // The destination may be either operand.
      Region first = a, second = b;
      Region::Combine(first, first, b, m.mode);
      Region::Combine(second, a, second, m.mode);
      EXPECT_EQ(first, out);
      EXPECT_EQ(second, out);
    }
  }
}

TEST(RegionCombine, HandCheckedCases) {
  const Region a = Region::FromRect(0, 0, 4, 4), b = Region::FromRect(2, 2, 6, 6);
  Region r;
  // Two 4x4 squares overlapping in a 2x2 patch keep 16 + 16 - 2 × 4 = 24 pixels under Xor.
  Region::Combine(r, a, b, Region::Mode::Xor);
  EXPECT_EQ(r.Area(), 24);
  EXPECT_FALSE(r.Contains(2, 2));
  EXPECT_FALSE(r.Contains(3, 3));
  EXPECT_TRUE(r.Contains(1, 3));
  EXPECT_TRUE(r.Contains(5, 2));
  Region::Combine(r, a, b, Region::Mode::Intersect);
  EXPECT_EQ(r, Region::FromRect(2, 2, 4, 4));
  Region::Combine(r, a, Region::FromRect(4, 0, 8, 4), Region::Mode::Union);
  EXPECT_EQ(r, Region::FromRect(0, 0, 8, 4));  // touching rectangles merge into one
  Region::Combine(r, a, a, Region::Mode::Xor);
  EXPECT_TRUE(r.Empty());
  Region::Combine(r, a, Region::FromRect(10, 10, 12, 12), Region::Mode::Intersect);
  EXPECT_TRUE(r.Empty());
  // A union with an empty region gives the other operand back unchanged.
  Region::Combine(r, Region(), b, Region::Mode::Union);
  EXPECT_EQ(r, b);
}

TEST(RegionFromRects, EqualsUnionOneByOne) {
  std::mt19937 rng(11);
  for (int round = 0; round < 80; ++round) {
    const auto rects = RandomRects(rng, round % 25);
    Region byUnion;
    // Builds the union one rectangle at a time, starting from an empty region, as the reference
    // for the single FromRects call.
    for (const Rect& rect : rects) Region::Combine(byUnion, byUnion, Region::FromRect(rect), Region::Mode::Union);
    const Region onePass = Region::FromRects(rects);
    EXPECT_TRUE(IsCanonical(onePass)) << "round " << round;
    EXPECT_EQ(onePass, byUnion) << "round " << round;
    EXPECT_EQ(PixelSet::Of(onePass), PixelSet::Of([&](int x, int y) { return InAny(rects, x, y); }));
  }
}

// Straight from the pixel rule, in floating point: a centre beyond the straight part by (dx, dy)
// belongs when (dx/rx)^2 + (dy/ry)^2 <= 1, with the corner cut to the rectangle's own size.
bool InRoundRect(int x1, int y1, int x2, int y2, int ew, int eh, int x, int y) {
  if (x < x1 || x >= x2 || y < y1 || y >= y2) return false;
  // Each corner radius is half the requested corner size, after that size is cut to the
  // rectangle's own width or height.
  const double rx = std::min(ew, x2 - x1) / 2.0, ry = std::min(eh, y2 - y1) / 2.0;
  // A zero corner size on either axis leaves the plain rectangle.
  if (rx <= 0 || ry <= 0) return true;
  const double cx = x + 0.5, cy = y + 0.5;
  // dx is how far the pixel centre lies beyond the straight part horizontally, and it is 0 in the
  // middle band. With corner 4 on a 4x4 rectangle, pixel (0, 0) has dx = dy = 1.5 and a sum of
  // 1.125, so it is out; pixel (1, 0) has dx 0.5 and dy 1.5, a sum of 0.625, so it is in.
  const double dx = std::max({0.0, x1 + rx - cx, cx - (x2 - rx)});
  const double dy = std::max({0.0, y1 + ry - cy, cy - (y2 - ry)});
  return (dx / rx) * (dx / rx) + (dy / ry) * (dy / ry) <= 1.0;
}

TEST(RegionRoundRect, FollowsThePixelCentreRule) {
  struct Case {
    int x1, y1, x2, y2, ew, eh;
  } cases[] = {
      {0, 0, 20, 12, 6, 4},   {1, 2, 30, 25, 10, 10}, {0, 0, 9, 9, 9, 9},     // ordinary corners, circle
      {0, 0, 31, 8, 60, 8},   {2, 0, 12, 33, 4, 90},  {0, 0, 7, 5, 100, 100}, // cut: half-ellipse ends
      {-3, -3, 17, 13, 5, 0}, {0, 0, 10, 10, 0, 7},                          // no corner at all
      {0, 0, 15, 10, 3, 3},   {5, 5, 6, 6, 4, 4},     {0, 0, 2, 30, 2, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x1 << "," << c.y1 << "," << c.x2 << "," << c.y2 << " e " << c.ew << "," << c.eh);
    const Region r = Region::FromRoundRect(c.x1, c.y1, c.x2, c.y2, c.ew, c.eh);
    EXPECT_TRUE(IsCanonical(r));
    const PixelSet expected = PixelSet::Of([&](int x, int y) { return InRoundRect(c.x1, c.y1, c.x2, c.y2, c.ew, c.eh, x, y); });
    EXPECT_EQ(PixelSet::Of(r), expected) << PixelSet::Of(r).Picture() << "\n" << expected.Picture();
  }
}

TEST(RegionRoundRect, HandCheckedShapes) {
  // A 4x4 circle loses exactly its four corner pixels.
  const Region circle = Region::FromRoundRect(0, 0, 4, 4, 4, 4);
  // 16 pixels less the 4 corners.
  EXPECT_EQ(circle.Area(), 12);
  EXPECT_FALSE(circle.Contains(0, 0));
  EXPECT_FALSE(circle.Contains(3, 3));
  EXPECT_TRUE(circle.Contains(1, 0));
  // A corner wider than the rectangle is cut to it: the ends are half-ellipses, the same as
  // asking for the rectangle's own width.
  EXPECT_EQ(Region::FromRoundRect(0, 0, 40, 10, 400, 10), Region::FromRoundRect(0, 0, 40, 10, 40, 10));
  // Here rx = 20 and ry = 5. The centre (0.5, 5.5) has dx 19.5 and dy 0.5, giving 0.9506 + 0.01 ≤
  // 1, so the middle pixel of the left end is in.
  EXPECT_TRUE(Region::FromRoundRect(0, 0, 40, 10, 400, 10).Contains(0, 5));
  EXPECT_FALSE(Region::FromRoundRect(0, 0, 40, 10, 400, 10).Contains(0, 0));
  // Zero width, then an inverted rectangle; both are empty whatever the corners.
  EXPECT_TRUE(Region::FromRoundRect(3, 3, 3, 9, 2, 2).Empty());
  EXPECT_TRUE(Region::FromRoundRect(3, 9, 8, 3, 2, 2).Empty());
}

// Non-zero winding of the outline around the centre (x + 0.5, y + 0.5), counting the edges that
// cross the centre's row at or left of it.
bool InPolygon(const std::vector<Point>& pts, int x, int y) {
  const double cx = x + 0.5, cy = y + 0.5;
  int winding = 0;
  for (std::size_t i = 0; i < pts.size(); ++i) {
    // The last point joins back to the first, closing the outline.
    Point p = pts[i], q = pts[(i + 1) % pts.size()];
    // A horizontal edge never crosses a centre's row.
    if (p.y == q.y) continue;
    const int dir = q.y > p.y ? 1 : -1;
    // Each edge is oriented to run down in y, while dir keeps its original direction for the
    // winding sign.
    if (dir < 0) std::swap(p, q);
    // The y span is half-open, so a vertex shared by two edges is counted once.
    if (cy < p.y || cy >= q.y) continue;
    // A cross product of 0 or more puts the centre on or right of the edge. The edge therefore
    // crosses the row at or left of the centre, and a centre exactly on the edge counts.
    if ((cx - p.x) * (q.y - p.y) >= (cy - p.y) * (q.x - p.x)) winding += dir;
  }
  return winding != 0;
}

TEST(RegionPolygon, FillsByNonZeroWinding) {
  const std::vector<std::vector<Point>> polygons = {
      {{0, 0}, {10, 0}, {10, 6}, {0, 6}},                        // rectangle, clockwise
      {{0, 6}, {10, 6}, {10, 0}, {0, 0}},                        // the same, anticlockwise
      {{2, 1}, {20, 5}, {7, 17}},                                // triangle
      {{0, 0}, {16, 16}, {16, 0}, {0, 16}},                      // bow tie: crossing outline
      {{15, 0}, {24, 30}, {0, 11}, {30, 11}, {6, 30}},           // pentagram: centre has winding 2
      {{0, 0}, {30, 0}, {30, 30}, {0, 30}, {0, 5}, {20, 5}, {20, 25}, {5, 25}, {5, 0}},  // overlapping loop
      {{-5, -5}, {12, 3}, {3, 3}},                               // partly at negative coordinates
      {{0, 0}, {5, 0}},                                          // degenerate
  };
  // The two-point outline has only horizontal edges, so its expected set is empty.
  for (std::size_t k = 0; k < polygons.size(); ++k) {
    SCOPED_TRACE(testing::Message() << "polygon " << k);
    const Region r = Region::FromPolygon(polygons[k]);
    EXPECT_TRUE(IsCanonical(r));
    const PixelSet expected = PixelSet::Of([&](int x, int y) { return InPolygon(polygons[k], x, y); });
    EXPECT_EQ(PixelSet::Of(r), expected) << PixelSet::Of(r).Picture() << "\n" << expected.Picture();
  }
}

TEST(RegionPolygon, HandCheckedShapes) {
  const std::vector<Point> square = {{1, 1}, {5, 1}, {5, 4}, {1, 4}};
  // Pixel centres 1.5 to 4.5 across and 1.5 to 3.5 down lie inside, which is exactly the rectangle
  // from 1,1 to 5,4.
  EXPECT_EQ(Region::FromPolygon(square), Region::FromRect(1, 1, 5, 4));
  // The pentagram's centre is wound twice: non-zero keeps it, even-odd would not.
  const std::vector<Point> star = {{15, 0}, {24, 30}, {0, 11}, {30, 11}, {6, 30}};
  EXPECT_TRUE(Region::FromPolygon(star).Contains(15, 16));
  // Two polygons sharing an edge share no pixel and leave no gap.
  const std::vector<Point> left = {{0, 0}, {7, 0}, {3, 10}, {0, 10}}, right = {{7, 0}, {12, 0}, {12, 10}, {3, 10}};
  Region both;
  // By the on-or-left rule, a centre exactly on the shared slanted edge winds once around the
  // right polygon and zero times around the left one.
  Region::Combine(both, Region::FromPolygon(left), Region::FromPolygon(right), Region::Mode::Intersect);
  EXPECT_TRUE(both.Empty());
  Region::Combine(both, Region::FromPolygon(left), Region::FromPolygon(right), Region::Mode::Union);
  EXPECT_EQ(both, Region::FromRect(0, 0, 12, 10));
}

TEST(RegionQueries, BoundsAreaContains) {
  const Rect rects[] = {{0, 0, 3, 2}, {10, 1, 12, 9}, {-4, 5, -1, 6}};
  const Region r = Region::FromRects(rects);
  // The bounds span the extremes of all three rectangles.
  EXPECT_EQ(r.Bounds(), (Rect{-4, 0, 12, 9}));
  EXPECT_EQ(r.Area(), 6 + 16 + 3);
  EXPECT_TRUE(r.Contains(-4, 5));
  // The third rectangle's right edge at -1 is exclusive.
  EXPECT_FALSE(r.Contains(-1, 5));
  EXPECT_FALSE(r.Contains(5, 1));
  EXPECT_TRUE(r.Contains(11, 8));
  EXPECT_FALSE(r.Contains(11, 9));
  // An empty region reports a default Rect and an area of 0.
  EXPECT_EQ(Region().Bounds(), Rect{});
  EXPECT_EQ(Region().Area(), 0);
}

}  // namespace
}  // namespace morvale
