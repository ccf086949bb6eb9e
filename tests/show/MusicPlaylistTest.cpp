// The background music on virtual time: the four playing modes, the pause between files, the
// missing-file skip, the start by the splash step and the stop at teardown.
#include "show/MusicPlaylist.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/Arith.h"
#include "tests/support/VirtualEventLoop.h"
#include "support/FakeMediaPlayer.h"
#include "support/ScratchDirectory.h"

namespace morvale {
namespace {

using test::FakeMediaPlayer;

// The virtual loop, moved to an absolute time.
class TestLoop : public VirtualEventLoop {
 public:
  // Moves by the difference from the current virtual time, so a loop at 5000 ms asked for 27'000
  // advances by 22'000 ms.
  void AdvanceTo(std::int64_t ms) { AdvanceBy(ms - NowMs()); }
};

// Every fake file ends this long after it starts playing; the expected play times below are built
// from it, e.g. 5000 start + 3000 length + 2000 pause = 10000.
constexpr std::int64_t kFileLengthMs = 3000;

class MusicPlaylistTest : public ::testing::Test {
 protected:
  // With this set, the shared player_ reports each end of stream on virtual time, so the
  // playlist's end handler runs without the tests calling it.
  void SetUp() override { player_.EndEachFileAfter(kFileLengthMs); }

  // Paths of music files named by letters; those in `missing` are not created.
  std::vector<std::string> Files(const std::string& names, const std::string& missing = "") {
    // Only letters not in `missing` get a file on disk, but the returned list still names every
    // letter, so the playlist is handed paths that do not exist.
    for (char c : names)
      if (missing.find(c) == std::string::npos) dir_.Write(Name(c), "music");
    return Paths(names);
  }
  // The path is built whether or not the file was written.
  std::string File(char c) const { return dir_ / Name(c); }
  std::vector<std::string> Paths(const std::string& names) const {
    std::vector<std::string> paths;
    for (char c : names) paths.push_back(File(c));
    return paths;
  }

  // MusicCount follows the list size and UserPlayMusic is on; tests that need odd values overwrite
  // these fields afterwards.
  MusicSettings Settings(int order, bool loop, int intervalSeconds, std::vector<std::string> files) {
    MusicSettings s;
    s.MusicCount = static_cast<int>(files.size());
    s.PlayMusicOrder = order;
    s.PlayMusicLoop = loop;
    s.PlayMusicInterval = intervalSeconds;
    s.MusicFiles = std::move(files);
    s.UserPlayMusic = true;
    return s;
  }

  // A whole show's music on a player of its own: started with a splash delay of 1 s, then
  // served for runMs.
  struct Outcome {
    std::vector<std::string> played;
    std::vector<std::string> states;
    bool timerEnabled = false;
  };
  // A player of its own gives each call a fresh PlayedFiles record. It shares loop_, though, so
  // virtual time goes on adding up across calls in one test. The result is copied out before the
  // playlist and player go.
  Outcome PlayFor(MusicSettings settings, std::function<void()> reseed, std::int64_t runMs) {
    FakeMediaPlayer player(&loop_);
    player.EndEachFileAfter(kFileLengthMs);
    MusicPlaylist music(loop_, player, std::move(settings));
    music.Reseed = std::move(reseed);
    music.Start(1);
    loop_.AdvanceBy(runMs);
    return {player.PlayedFiles(), music.MusicStates(), music.MusicTimer().Enabled()};
  }

  static std::string Name(char c) { return std::string(1, c) + ".mp3"; }

  test::ScratchDirectory dir_;
  TestLoop loop_;
  FakeMediaPlayer player_{&loop_};
};

// Each case starts the playlist with a 2 s splash delay. Neither Start nor 60 s of serving may
// reach the player, so its call record must stay empty.
TEST_F(MusicPlaylistTest, NeverStartsWithoutMusicOrWhenTheViewerSwitchedItOff) {
  struct Case {
    const char* name;
    int musicCount;
    const char* files;
    bool userPlayMusic;
  } cases[] = {{"no music", 0, "ab", true},
               {"viewer switched it off", 2, "ab", false},
               {"negative count", -1, "ab", true},
               {"count without files", 3, "", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeMediaPlayer player(&loop_);
    MusicSettings s = Settings(1, true, 1, Files(c.files));
    s.MusicCount = c.musicCount;
    s.UserPlayMusic = c.userPlayMusic;
    MusicPlaylist music(loop_, player, s);
    music.Start(2);
    EXPECT_FALSE(music.MusicTimer().Enabled());
    loop_.AdvanceBy(60'000);
    if (c.userPlayMusic) music.MusicTimerTimer();  // a tick with an empty list chooses nothing
    EXPECT_TRUE(player.Calls().empty());
  }
}

// Worked: Start(5) arms a 5000 ms timer. a plays 5000 to 8000, and the 2 s pause puts b at 10000
// and c at 15000. The list wraps to a at 20000 and b at 25000. At 27000, b is still playing and
// CurrentMusic reads 2.
TEST_F(MusicPlaylistTest, ListOrderWithLoopStartsOverAfterTheLastFile) {
  MusicPlaylist music(loop_, player_, Settings(1, true, 2, Files("abc")));
  music.Start(5);
  EXPECT_EQ(music.CurrentMusic(), 0);
  EXPECT_EQ(music.MusicTimer().Interval(), 5000);
  loop_.AdvanceTo(27'000);
  // First file after the splash delay; each next one a pause after the end of the one before.
  EXPECT_EQ(player_.PlayedFiles(), Paths("abcab"));
  EXPECT_EQ(player_.PlayTimes(), (std::vector<std::int64_t>{5000, 10000, 15000, 20000, 25000}));
  EXPECT_EQ(music.CurrentMusic(), 2);
  EXPECT_TRUE(music.Playing());
}

// One file with a 4 s pause: it starts at 1000 and ends at 4000. That end clears the player's file
// name, and the timer, off while the file played, comes back on at 4000 ms. The file plays again
// at 8000.
TEST_F(MusicPlaylistTest, EachEndReleasesTheFileAndPausesWithTheTimerOff) {
  MusicPlaylist music(loop_, player_, Settings(1, true, 4, Files("a")));
  music.Start(1);
  loop_.AdvanceTo(1000);
  EXPECT_TRUE(music.Playing());
  EXPECT_FALSE(music.MusicTimer().Enabled());  // only the end of the file can go on
  loop_.AdvanceTo(4000);
  EXPECT_FALSE(music.Playing());
  EXPECT_TRUE(music.MusicTimer().Enabled());
  EXPECT_EQ(music.MusicTimer().Interval(), 4000);
  const std::vector<FakeMediaPlayer::Call> expected{
      {"FileName", File('a'), 1000}, {"Play", File('a'), 1000}, {"FileName", "", 4000}};
  EXPECT_EQ(player_.Calls(), expected);
  loop_.AdvanceTo(8000);  // one file with loop: the same file again after the pause
  EXPECT_EQ(player_.PlayedFiles(), Paths("aa"));
}

// With a 1 s pause the files play at 1000, 5000 and 9000, and c ends at 12000. After that nothing
// rearms the timer, and CurrentMusic stays at 4.
TEST_F(MusicPlaylistTest, ListOrderWithoutLoopPlaysEachFileOnceThenFallsSilent) {
  MusicPlaylist music(loop_, player_, Settings(1, false, 1, Files("abc")));
  music.Start(1);
  loop_.AdvanceTo(120'000);
  EXPECT_EQ(player_.PlayedFiles(), Paths("abc"));
  EXPECT_EQ(music.CurrentMusic(), 4);
  EXPECT_FALSE(music.MusicTimer().Enabled());
  EXPECT_FALSE(music.Playing());
}

// The tick at 10000 finds b missing. It does not play c at once; it waits one more 2 s pause, so c
// starts at 12000.
TEST_F(MusicPlaylistTest, MissingSecondFileCostsOnePause) {
  MusicPlaylist music(loop_, player_, Settings(1, false, 2, Files("abc", "b")));
  music.Start(5);
  loop_.AdvanceTo(60'000);
  // a: 5 s to 8 s; b is passed over at 10 s; c starts one pause later.
  EXPECT_EQ(player_.PlayedFiles(), Paths("ac"));
  EXPECT_EQ(player_.PlayTimes(), (std::vector<std::int64_t>{5000, 12000}));
}

// The tick at 3000 finds a missing. The next try comes after the 3 s splash interval again, not
// after the 2 s pause, so b starts at 6000.
TEST_F(MusicPlaylistTest, MissingFirstFileCostsTheSplashDelay) {
  MusicPlaylist music(loop_, player_, Settings(1, false, 2, Files("ab", "a")));
  music.Start(3);
  loop_.AdvanceTo(60'000);
  EXPECT_EQ(player_.PlayTimes(), (std::vector<std::int64_t>{6000}));
  EXPECT_EQ(player_.PlayedFiles(), Paths("b"));
}

// Orders 0, 2, -1 and 7 all pick at random; only 1 walks the list. At 4 s per file plus pause, 400
// s gives close to 100 plays. Reseeding before each order makes every run repeatable.
TEST_F(MusicPlaylistTest, AnyOrderButOneIsRandom) {
  for (int order : {0, 2, -1, 7}) {
    SCOPED_TRACE(order);
    RandSeed(1234);
    const std::vector<std::string> played =
        PlayFor(Settings(order, true, 1, Files("abc")), nullptr, 400'000).played;
    ASSERT_GE(played.size(), 90u);
    EXPECT_EQ(std::set<std::string>(played.begin(), played.end()).size(), 3u);
    // A random pick must differ from the file just played when there is more than one to choose
    // from.
    for (size_t i = 1; i < played.size(); ++i) ASSERT_NE(played[i], played[i - 1]) << "at " << i;
  }
}

// With a single file, the random pick may repeat it. Plays fall at 1000, 5000, 9000, 13000 and
// 17000, which is five by 20000.
TEST_F(MusicPlaylistTest, RandomLoopWithOneFilePlaysItAgainAndAgain) {
  MusicPlaylist music(loop_, player_, Settings(0, true, 1, Files("a")));
  music.Start(1);
  loop_.AdvanceTo(20'000);
  EXPECT_EQ(player_.PlayedFiles(), Paths("aaaaa"));
  EXPECT_EQ(music.CurrentMusic(), 1);
}

// Order 2 without loop must play each of three files exactly once and mark all of them Used, with
// the timer left off. The seed goes in through the playlist's Reseed hook. At least two of the
// twelve seeds must give different orders.
TEST_F(MusicPlaylistTest, RandomSinglePassPlaysEveryFileOnceInAnOrderThatVaries) {
  const std::vector<std::string> files = Files("abc");
  std::set<std::vector<std::string>> orders;
  for (std::uint32_t seed = 1; seed <= 12; ++seed) {
    SCOPED_TRACE(seed);
    Outcome run = PlayFor(Settings(2, false, 1, files), [seed] { RandSeed(seed); }, 300'000);
    orders.insert(run.played);
    std::sort(run.played.begin(), run.played.end());
    EXPECT_EQ(run.played, files);
    EXPECT_EQ(run.states, (std::vector<std::string>{"Used", "Used", "Used"}));
    EXPECT_FALSE(run.timerEnabled);
  }
  EXPECT_GT(orders.size(), 1u);
}

// Both files start as New. The missing a is marked Used even though it never plays, and so the
// single pass still ends with the timer off.
TEST_F(MusicPlaylistTest, RandomSinglePassMarksAMissingFileUsed) {
  MusicPlaylist music(loop_, player_, Settings(0, false, 1, Files("ab", "a")));
  EXPECT_EQ(music.MusicStates(), (std::vector<std::string>{"New", "New"}));
  music.Start(1);
  loop_.AdvanceTo(60'000);
  EXPECT_EQ(player_.PlayedFiles(), Paths("b"));
  EXPECT_EQ(music.MusicStates(), (std::vector<std::string>{"Used", "Used"}));
  EXPECT_FALSE(music.MusicTimer().Enabled());
}

// A pause of zero seconds asks for no pause; it does not end the music.
TEST_F(MusicPlaylistTest, ZeroPauseStartsTheNextFileAtOnce) {
  // With no pause, each next file starts within 1 ms of the end of the one before: a at 2000, b
  // near 5000, a again near 8000. By 9100 that makes three plays.
  MusicPlaylist music(loop_, player_, Settings(1, true, 0, Files("ab")));
  music.Start(2);
  loop_.AdvanceTo(9100);
  ASSERT_EQ(player_.PlayedFiles(), Paths("aba"));
  const std::vector<std::int64_t> times = player_.PlayTimes();
  EXPECT_LE(times[1] - (times[0] + kFileLengthMs), 1);
  EXPECT_LE(times[2] - (times[1] + kFileLengthMs), 1);
}

// A zero splash delay must still play the first file within the first millisecond.
TEST_F(MusicPlaylistTest, ZeroSplashDelayStartsTheMusicAtOnce) {
  MusicPlaylist music(loop_, player_, Settings(1, false, 1, Files("a")));
  music.Start(0);
  loop_.AdvanceTo(1);
  EXPECT_EQ(player_.PlayedFiles(), Paths("a"));
}

// Every file is missing and the pause is zero. The timer stays on with an interval of at least
// 1000 ms instead of retrying at 0 ms.
TEST_F(MusicPlaylistTest, ZeroPauseOverNothingButMissingFilesDoesNotSpin) {
  MusicPlaylist music(loop_, player_, Settings(1, true, 0, Files("ab", "ab")));
  music.Start(0);
  loop_.AdvanceTo(10'000);
  EXPECT_TRUE(player_.Calls().empty());
  EXPECT_TRUE(music.MusicTimer().Enabled());
  EXPECT_GE(music.MusicTimer().Interval(), 1000);
}

TEST_F(MusicPlaylistTest, OddSettingsNeitherCrashNorSilenceTheMusic) {
  // More music announced than listed: only the listed files take part.
  MusicSettings s = Settings(1, true, 1, Files("ab"));
  // MusicCount claims five files, but only a and b exist. With a 1 s pause they alternate at 1000,
  // 5000, 9000, 13000 and 17000.
  s.MusicCount = 5;
  MusicPlaylist music(loop_, player_, s);
  music.Start(1);
  loop_.AdvanceTo(20'000);
  EXPECT_EQ(player_.PlayedFiles(), Paths("ababa"));

  // Pauses too long for a millisecond count stay the longest pause, and a negative one none.
  for (auto [seconds, expectedMs] : {std::pair{INT_MAX, INT_MAX}, std::pair{-5, 1}}) {
    FakeMediaPlayer player(&loop_);
    MusicPlaylist other(loop_, player, Settings(1, true, seconds, Files("a")));
    // The same value is passed as the splash delay, so the interval read right after Start is that
    // delay. INT_MAX seconds is held at INT_MAX ms, and -5 seconds becomes 1 ms.
    other.Start(seconds);
    EXPECT_EQ(other.MusicTimer().Interval(), expectedMs);
    EXPECT_TRUE(other.MusicTimer().Enabled());
  }
}

// With a 1 s splash delay and 1 s pauses, a plays from 1000 to 4000 and the pause runs from 4000
// to 5000. The three stop times hit before the first file, during it, and in the pause.
TEST_F(MusicPlaylistTest, StopEndsTheMusicForGood) {
  struct Case {
    const char* name;
    std::int64_t stopAtMs;  // while waiting for the first file, while playing, during a pause
  } cases[] = {{"waiting", 500}, {"playing", 2000}, {"pause", 4500}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh loop for each case starts at time 0; the shared loop_ would already be past 500 ms
    // after the first case.
    TestLoop loop;
    FakeMediaPlayer player(&loop);
    player.EndEachFileAfter(kFileLengthMs);
    MusicPlaylist music(loop, player, Settings(1, true, 1, Files("ab")));
    music.Start(1);
    loop.AdvanceTo(c.stopAtMs);
    const size_t playsBefore = player.PlayedFiles().size();
    music.Stop();
    EXPECT_EQ(player.Calls().back().op, "Stop");
    EXPECT_FALSE(music.MusicTimer().Enabled());
    music.MusicPlayerEndOfStream();  // a late end of the stopped file
    loop.AdvanceTo(60'000);
    EXPECT_EQ(player.PlayedFiles().size(), playsBefore);
    EXPECT_FALSE(music.MusicTimer().Enabled());
  }
}

// An end of stream arriving before the first file has started must not switch the timer to the 10
// s pause. The 2000 ms splash interval is kept, and the file plays once, at 2000.
TEST_F(MusicPlaylistTest, AStrayEndWhileWaitingDoesNotStartASecondTrigger) {
  MusicPlaylist music(loop_, player_, Settings(1, true, 10, Files("ab")));
  music.Start(2);
  loop_.AdvanceTo(1000);
  music.MusicPlayerEndOfStream();
  EXPECT_EQ(music.MusicTimer().Interval(), 2000);
  loop_.AdvanceTo(2000);
  EXPECT_EQ(player_.PlayTimes(), (std::vector<std::int64_t>{2000}));
}

// Building the playlist sets the player's end-of-stream handler, and destroying it clears the
// handler again.
TEST_F(MusicPlaylistTest, DestroyedPlaylistLeavesThePlayerWithoutHandler) {
  {
    MusicPlaylist music(loop_, player_, Settings(1, true, 1, Files("a")));
    EXPECT_TRUE(static_cast<bool>(player_.OnEndOfStream));
  }
  EXPECT_FALSE(static_cast<bool>(player_.OnEndOfStream));
}

}  // namespace
}  // namespace morvale
