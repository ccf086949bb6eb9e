// The player the show falls back on without sound: every file ends at once, from the loop.
#include "platform/SilentMediaPlayer.h"

#include <gtest/gtest.h>

#include "tests/support/VirtualEventLoop.h"

namespace morvale {
namespace {

TEST(SilentMediaPlayerTest, EachPlayedFileEndsOnceFromTheLoop) {
  VirtualEventLoop loop;
  SilentMediaPlayer player(loop);
  int ends = 0;
  player.OnEndOfStream = [&] { ++ends; };

  player.Play();  // nothing open
  player.SetFileName("/music/one.mp3");
  player.Play();
  EXPECT_EQ(ends, 0) << "the end must not come from inside Play";
  loop.AdvanceBy(10);
  EXPECT_EQ(ends, 1);
  loop.AdvanceBy(1000);
  EXPECT_EQ(ends, 1);

  player.Play();
  player.Stop();  // a stopped file does not end
  player.SetFileName("");
  player.Play();
  loop.AdvanceBy(1000);
  EXPECT_EQ(ends, 1);
  EXPECT_EQ(player.FileName(), "");
}

}  // namespace
}  // namespace morvale
