/*
 * Checks the show's rule functions: how a size mode turns into fitting flags, how the next picture
 * and the transition style are chosen, which keys and mouse moves end the show, and how
 * PictureOrder matches ChoosePicture up to 99 pictures but deals whole rounds for larger counts.
 * Seeding with RandSeed before each random draw makes the results repeatable.
 */
#include "show/SceneRules.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include <set>

#include "platform/Arith.h"
#include "platform/Window.h"

namespace morvale {
namespace {

// Size mode 1 gives no fitting and 2 sets only the first flag. Mode 3 sets both, and so does every
// other value tried, 0, 7 and -1 included.
TEST(SceneRules, FittingFollowsSizeMode) {
  struct Case { int sizeMode; Fitting fitting; };
  const Case cases[] = {
      {1, {false, false}}, {2, {true, false}}, {3, {true, true}},
      {0, {true, true}},   {7, {true, true}},  {-1, {true, true}},
  };
  for (const auto& c : cases) EXPECT_EQ(FittingFor(c.sizeMode), c.fitting) << c.sizeMode;
}

// Table order moves from current to current + 1 and wraps to 0 at count. A current of -1 or one
// past the end also gives 0, and an empty table gives 0.
TEST(SceneRules, TableOrderWalksTheTableAndWraps) {
  struct Case { int count, current, next; };
  const Case cases[] = {
      {3, -1, 0}, {3, 0, 1}, {3, 2, 0}, {1, 0, 0}, {0, -1, 0}, {0, 0, 0}, {3, 7, 0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ChoosePicture(false, c.count, c.current), c.next) << c.count << " " << c.current;
}

// Over 300 draws among four pictures, no draw may repeat the one before it, and all four must turn
// up. With one picture, or none, the answer is 0.
TEST(SceneRules, RandomOrderNeverRepeatsUnlessAlone) {
  RandSeed(12345);
  std::set<int> seen;
  int current = -1;
  for (int i = 0; i < 300; ++i) {
    int next = ChoosePicture(true, 4, current);
    ASSERT_NE(next, current);
    ASSERT_GE(next, 0);
    ASSERT_LT(next, 4);
    seen.insert(next);
    current = next;
  }
  EXPECT_EQ(seen.size(), 4u);
  EXPECT_EQ(ChoosePicture(true, 1, 0), 0);
  EXPECT_EQ(ChoosePicture(true, 0, 0), 0);
}

// A 128-entry enable table with only the listed styles switched on.
std::array<bool, 128> Only(std::initializer_list<int> styles) {
  std::array<bool, 128> enabled{};
  for (int s : styles) enabled[s] = true;
  return enabled;
}

// A mode from 0 to 127 is returned as it is, even though no style is enabled. Modes -2, 128, -3
// and 100000 give 0, and so does any mode once the viewer has switched transitions off.
TEST(SceneRules, FixedStylesAndTheViewersSwitch) {
  const auto all = Only({});
  struct Case { int mode; bool userShowTransition; int style; };
  const Case cases[] = {
      {-2, true, 0}, {0, true, 0}, {118, true, 118}, {127, true, 127},
      {118, false, 0}, {-2, false, 0},
      {128, true, 0}, {-3, true, 0}, {100000, true, 0},  // no such style
  };
  for (const auto& c : cases)
    EXPECT_EQ(ChooseStyle(c.mode, all, c.userShowTransition), c.style) << c.mode;
}

// Mode -1 draws only among enabled styles and leaves out 0 even when it is enabled, so 200 draws
// give just 5 and 77.
TEST(SceneRules, RandomStyleDrawsOnlyEnabledStylesAboveZero) {
  RandSeed(7);
  const auto enabled = Only({0, 5, 77});
  std::set<int> seen;
  for (int i = 0; i < 200; ++i) seen.insert(ChooseStyle(-1, enabled, true));
  EXPECT_EQ(seen, (std::set<int>{5, 77}));
}

TEST(SceneRules, RandomStyleWithNothingEnabledIsTheSwap) {
  EXPECT_EQ(ChooseStyle(-1, Only({}), true), 0);
  EXPECT_EQ(ChooseStyle(-1, Only({0}), true), 0);  // flag 0 never takes part
}

TEST(SceneRules, RandomStyleStillDrawsWithTransitionsOff) {
  // The draw consumes the generator even when the viewer has switched transitions off.
  const auto enabled = Only({3, 4, 5, 6, 7, 8, 9, 10});
  RandSeed(99);
  EXPECT_EQ(ChooseStyle(-1, enabled, false), 0);
  // The draw after the call with transitions off must equal the draw after the call with them on,
  // so both calls take the same number of draws.
  int afterOff = Random(1000000);
  RandSeed(99);
  ChooseStyle(-1, enabled, true);
  EXPECT_EQ(Random(1000000), afterOff);
}

// Escape ends the show whatever the flag says. Any other key ends it only when the flag is true.
TEST(SceneRules, KeysThatEndTheShow) {
  EXPECT_TRUE(KeyEndsShow(kKeyEscape, false));
  EXPECT_TRUE(KeyEndsShow(kKeyEscape, true));
  EXPECT_TRUE(KeyEndsShow('A', true));
  EXPECT_FALSE(KeyEndsShow('A', false));
}

// Movement ends the show only when one axis changes by more than 10 pixels, in either direction.
// Exactly 10, even on both axes at once, does not end it.
TEST(SceneRules, MovementThresholdOnEitherAxisAndDirection) {
  struct Case { int dx, dy; bool ends; };
  const Case cases[] = {
      {10, 0, false}, {11, 0, true},   {0, 10, false},  {0, 11, true},
      {-10, 0, false}, {-11, 0, true}, {0, -10, false}, {0, -11, true},
      {10, -10, false}, {0, 0, false}, {-500, -500, true},
  };
  const Point ref{100, 200};
  for (const auto& c : cases)
    EXPECT_EQ(MovementEndsShow(ref, {ref.x + c.dx, ref.y + c.dy}), c.ends) << c.dx << "," << c.dy;
}

// Up to 99 pictures the order is the one the show has always had, draw for draw.
TEST(PictureOrder, NinetyNinePicturesOrFewerChooseAsAlways) {
  // For each count, 300 PictureOrder draws and 300 ChoosePicture draws from the same seed must
  // match one for one.
  for (const bool random : {false, true})
    for (const int count : {0, 1, 3, 99}) {
      PictureOrder order;
      RandSeed(5);
      std::vector<int> got;
      for (int c = -1, i = 0; i < 300; ++i) got.push_back(c = order.Next(random, count, c));
      RandSeed(5);
      std::vector<int> classic;
      for (int c = -1, i = 0; i < 300; ++i) classic.push_back(c = ChoosePicture(random, count, c));
      EXPECT_EQ(got, classic) << random << " " << count;
    }
}

// With 100 or 1000 pictures, each round of count draws must show every index once. A round must
// never repeat the picture just shown, not even across the seam between rounds, and each round
// must come in a new order.
TEST(PictureOrder, ALargeLibraryShowsEveryPictureOncePerRound) {
  for (const int count : {100, 1000}) {
    PictureOrder order;
    RandSeed(11);
    int current = -1;
    std::vector<int> previousRound;
    for (int round = 0; round < 3; ++round) {
      std::vector<int> shown;
      for (int i = 0; i < count; ++i) {
        const int next = order.Next(true, count, current);
        EXPECT_NE(next, current) << "round " << round << " scene " << i;
        shown.push_back(current = next);
      }
      std::vector<int> sorted = shown;
      std::sort(sorted.begin(), sorted.end());
      for (int i = 0; i < count; ++i) ASSERT_EQ(sorted[std::size_t(i)], i) << "round " << round;
      EXPECT_NE(shown, previousRound);  // a new order each round
      previousRound = shown;
    }
  }
}

// In-turn order for large counts wraps at count just as ChoosePicture does: 999 leads to 0 for
// 1000 pictures.
TEST(PictureOrder, ALargeLibraryInTurnWraps) {
  PictureOrder order;
  EXPECT_EQ(order.Next(false, 1000, -1), 0);
  EXPECT_EQ(order.Next(false, 1000, 998), 999);
  EXPECT_EQ(order.Next(false, 1000, 999), 0);
  EXPECT_EQ(order.Next(false, 10000, 9999), 0);
}

}  // namespace
}  // namespace morvale
