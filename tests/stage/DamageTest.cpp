// Where a bitmap differs: the operations the stage and the frame renderer build it with, each
// against the pixels it should then cover.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "stage/Damage.h"

namespace morvale {
namespace {

// The pixels of a 12x10 area a damage covers, row by row ('#' covered).
std::string Pixels(const Damage& damage) {
  // Coverage is rendered as ten lines of twelve characters, so a failing EXPECT_EQ shows where the
  // covered pixels differ.
  std::string out;
  for (int y = 0; y < 10; ++y) {
    for (int x = 0; x < 12; ++x) out += damage.Covers(x, y) ? '#' : '.';
    out += '\n';
  }
  return out;
}

// What a damage covers made of rectangles (the expectation, written without Damage).
std::string PixelsOf(std::initializer_list<Rect> rects) {
  std::string out;
  for (int y = 0; y < 10; ++y) {
    for (int x = 0; x < 12; ++x) {
      bool in = false;
      // Rectangles are half-open: left and top are inside, right and bottom are not, so {2, 3, 5,
      // 4} is three pixels of row 3.
      for (const Rect& r : rects) in = in || (x >= r.left && x < r.right && y >= r.top && y < r.bottom);
      out += in ? '#' : '.';
    }
    out += '\n';
  }
  return out;
}

// A damage built from a region is exact: it covers the region's pixels only, not their bounds.
Damage Exact(const Rect& r) { return Damage(Region::FromRect(r)); }

// These are two disjoint 2x2 squares whose bounds, {1, 1, 8, 7}, hold many pixels that neither
// square covers.
Damage TwoSquares() {
  Damage d = Exact({1, 1, 3, 3});
  d.Add(Exact({6, 5, 8, 7}));
  return d;
}

// A damage built from a rectangle, or widened, covers its whole bounds and is not exact. Mixing a
// rectangle with an exact damage, in either order, widens to the joint bounds. Every empty case
// here reports not exact, and Empty follows from empty bounds.
TEST(Damage, EachOperationCoversWhatItShould) {
  struct Case {
    const char* what;
    std::function<Damage()> make;
    std::string pixels;
    Rect bounds;
    bool exact;
  };
  const Case cases[] = {
      {"nothing", [] { return Damage{}; }, PixelsOf({}), {}, false},
      {"an empty rectangle is nothing", [] { return Damage(Rect{4, 4, 4, 9}); }, PixelsOf({}), {}, false},
      {"an empty region is nothing", [] { return Damage(Region{}); }, PixelsOf({}), {}, false},
      {"a rectangle", [] { return Damage(Rect{2, 3, 5, 4}); }, PixelsOf({{2, 3, 5, 4}}), {2, 3, 5, 4}, false},
      {"two rectangles: their bounds",
       [] {
         // The rectangles {1, 1, 2, 2} and {4, 5, 6, 6} become {1, 1, 6, 6}, which also covers the
         // pixels between them.
         Damage d{Rect{1, 1, 2, 2}};
         d.Add(Rect{4, 5, 6, 6});
         return d;
       },
       PixelsOf({{1, 1, 6, 6}}), {1, 1, 6, 6}, false},
      {"two exact squares stay exact", TwoSquares, PixelsOf({{1, 1, 3, 3}, {6, 5, 8, 7}}), {1, 1, 8, 7}, true},
      {"a rectangle added to an exact damage widens it",
       [] {
         Damage d = TwoSquares();
         d.Add(Rect{0, 0, 1, 1});
         return d;
       },
       PixelsOf({{0, 0, 8, 7}}), {0, 0, 8, 7}, false},
      {"an exact damage added to a rectangle widens the rectangle",
       [] {
         Damage d{Rect{0, 0, 1, 1}};
         d.Add(TwoSquares());
         return d;
       },
       PixelsOf({{0, 0, 8, 7}}), {0, 0, 8, 7}, false},
      {"clipped: only what lies inside",
       [] {
         Damage d = TwoSquares();
         // The first square loses column 1 and the second loses row 6, giving {2, 1, 3, 3} and {6,
         // 5, 8, 6}, still exact.
         d.ClipTo({2, 0, 12, 6});
         return d;
       },
       PixelsOf({{2, 1, 3, 3}, {6, 5, 8, 6}}), {2, 1, 8, 6}, true},
      {"clipped, then added: the cut-off part stays out",
       [] {
         Damage d = TwoSquares();
         d.ClipTo({2, 0, 12, 6});
         // Adding after a clip does not bring back what the clip cut off.
         d.Add(Exact({0, 8, 1, 9}));
         return d;
       },
       PixelsOf({{2, 1, 3, 3}, {6, 5, 8, 6}, {0, 8, 1, 9}}), {0, 1, 8, 9}, true},
      {"clipped away entirely",
       [] {
         Damage d = TwoSquares();
         // Nothing is left, so the damage is empty and no longer exact.
         d.ClipTo({10, 0, 12, 10});
         return d;
       },
       PixelsOf({}), {}, false},
      {"widened",
       [] {
         Damage d = TwoSquares();
         d.Widen();
         return d;
       },
       PixelsOf({{1, 1, 8, 7}}), {1, 1, 8, 7}, false},
      {"cleared",
       [] {
         Damage d = TwoSquares();
         d.Clear();
         return d;
       },
       PixelsOf({}), {}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case builds a fresh damage, so no case sees another's.
    const Damage damage = c.make();
    EXPECT_EQ(Pixels(damage), c.pixels);
    EXPECT_EQ(damage.Bounds(), c.bounds);
    EXPECT_EQ(damage.IsExact(), c.exact);
    EXPECT_EQ(damage.Empty(), c.bounds.IsEmpty());
  }
}

// Only an exact damage made of region frames' regions says the bitmap holds the new picture in
// it: a pivot's turned pixels, and anything widened, only differ.
TEST(Damage, SaysWhetherItHoldsTheNewPicture) {
  // Damage(region, false) is exact but does not hold the new picture, unlike the one-argument
  // region form that Exact uses.
  const auto turned = [] { return Damage(Region::FromRect(5, 0, 9, 4), false); };
  struct Case {
    const char* what;
    std::function<Damage()> make;
    bool exact, holdsTarget;
  };
  const Case cases[] = {
      {"a region frame's region", [] { return Exact({1, 1, 3, 3}); }, true, true},
      {"two of them", TwoSquares, true, true},
      {"a pivot's turned pixels", turned, true, false},
      {"a region frame's region with turned pixels added",
       [&] {
         // Adding exact damages of the two kinds, in either order, stays exact but no longer holds
         // the new picture.
         Damage d = TwoSquares();
         d.Add(turned());
         return d;
       },
       true, false},
      {"turned pixels with a region frame's region added",
       [&] {
         Damage d = turned();
         d.Add(TwoSquares());
         return d;
       },
       true, false},
      {"a region frame's region widened, then made exact again by one added to nothing",
       [] {
         Damage d = TwoSquares();
         d.Widen();
         // Clear forgets the widening, so the next exact damage added to the empty one makes the
         // damage both exact and holding the target again.
         d.Clear();
         d.Add(Exact({0, 0, 2, 2}));
         return d;
       },
       true, true},
      {"a rectangle", [] { return Damage(Rect{0, 0, 4, 4}); }, false, false},
      {"a region frame's region with a rectangle added",
       [] {
         // The added rectangle makes the sum inexact, and so it no longer holds the target.
         Damage d = TwoSquares();
         d.Add(Rect{0, 0, 1, 1});
         return d;
       },
       false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Damage damage = c.make();
    EXPECT_EQ(damage.IsExact(), c.exact);
    EXPECT_EQ(damage.HoldsTarget(), c.holdsTarget);
  }
  // Widened damages of the same bounds are the same, whatever they held before.
  Damage widened = TwoSquares();
  widened.Widen();
  EXPECT_EQ(widened, Damage(TwoSquares().Bounds()));
}

}  // namespace
}  // namespace morvale
