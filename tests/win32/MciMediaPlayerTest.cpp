// The MCI player under Wine (or Windows) on the real message loop: a WAV file reports its end
// through the notify message, a file the system will not open counts as ended with a reason,
// Stop and a new file keep a superseded play from reporting, and a device that stays silent
// about its end is ended by the file's length. Wine plays into a null ALSA device in the tests.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <string>

#include "backends/win32/MciMediaPlayer.h"
#include "backends/win32/Win32EventLoop.h"
#include "support/ScratchDirectory.h"
#include "support/WavWriter.h"

namespace morvale {
namespace {

class MciMediaPlayerTest : public ::testing::Test {
 protected:
  // Serves the loop until done() or timeoutMs; whether done() came true.
  template <typename Done>
  bool RunUntil(Done done, std::int64_t timeoutMs) {
    const std::int64_t end = loop.NowMs() + timeoutMs;
    while (!done()) {
      if (loop.NowMs() >= end) return false;
      loop.WaitForEventOrDeadline(std::min(end, loop.NowMs() + 50));
      loop.ProcessPendingEvents();
    }
    return true;
  }

  Win32EventLoop loop;
  MciMediaPlayer player{loop};
  test::ScratchDirectory dir;
  int ends = 0;
  void SetUp() override {
    player.OnEndOfStream = [this] { ++ends; };
  }
};

TEST_F(MciMediaPlayerTest, AWaveFileReportsItsEndOnce) {
  test::WriteWav(dir / "tone.wav", 400);
  player.SetFileName(dir / "tone.wav");
  EXPECT_EQ(player.FileName(), dir / "tone.wav");
  const std::int64_t start = loop.NowMs();
  player.Play();
  ASSERT_TRUE(RunUntil([&] { return ends > 0; }, 5000)) << player.LastError();
  // Played, not refused; and reported by the device, not by the length timer. (The null ALSA
  // device of the tests may take the sound faster than it plays.)
  EXPECT_EQ(player.LastError(), "");
  EXPECT_LT(loop.NowMs() - start, 1300);
  RunUntil([] { return false; }, 1600);  // past the length timer's moment too
  EXPECT_EQ(ends, 1);

  // Played again from its start.
  player.Play();
  ASSERT_TRUE(RunUntil([&] { return ends == 2; }, 5000));
}

TEST_F(MciMediaPlayerTest, FilesTheSystemRejectsEndAtOnceWithTheirReason) {
  const std::string garbage = dir.Write("noise.wav", "RIFF this is no wave file at all");
  for (const std::string& path : {dir / "missing.wav", garbage, std::string()}) {
    ends = 0;
    player.SetFileName(path);
    player.Play();
    EXPECT_EQ(ends, 0) << "reported from inside Play: " << path;
    ASSERT_TRUE(RunUntil([&] { return ends > 0; }, 3000)) << path;
    EXPECT_NE(player.LastError(), "") << path;
    RunUntil([] { return false; }, 200);
    EXPECT_EQ(ends, 1) << path;
  }
}

TEST_F(MciMediaPlayerTest, StoppedOrReplacedPlaysNeverReport) {
  test::WriteWav(dir / "one.wav", 300);
  test::WriteWav(dir / "two.wav", 300);
  player.SetFileName(dir / "one.wav");
  player.Play();
  player.Stop();
  player.Stop();  // harmless when idle
  EXPECT_FALSE(RunUntil([&] { return ends > 0; }, 1400));

  player.Play();
  player.SetFileName(dir / "two.wav");  // the first play is superseded
  player.Play();
  ASSERT_TRUE(RunUntil([&] { return ends > 0; }, 5000));
  RunUntil([] { return false; }, 1400);
  EXPECT_EQ(ends, 1);

  // Releasing the file while it plays, and destroying a player that plays, are quiet too.
  player.Play();
  player.SetFileName("");
  EXPECT_EQ(player.FileName(), "");
  {
    MciMediaPlayer other(loop);
    other.OnEndOfStream = [this] { ++ends; };
    other.SetFileName(dir / "one.wav");
    other.Play();
  }
  EXPECT_FALSE(RunUntil([&] { return ends > 1; }, 1400));
}

// A standard MIDI file of one track: a note of 600 ms (480 ticks at 500000 us a quarter note),
// then the end of the track.
void WriteMidi(const std::string& path) {
  const unsigned char bytes[] = {
      'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0x01, 0x90,        // format 0, 1 track, 400 ticks a quarter
      'M', 'T', 'r', 'k', 0, 0, 0, 13,                                // 13 bytes of events
      0x00, 0x90, 60, 64,                                             // note on
      0x83, 0x60, 0x80, 60, 0,                                        // 480 ticks later: note off
      0x00, 0xFF, 0x2F, 0x00,                                         // end of track
  };
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes), sizeof bytes);
}

// Whatever the sequencer does without a synthesizer (refuse the file, or play it without ever
// reporting its end, as under Wine), the file ends once, no later than its length and a second.
TEST_F(MciMediaPlayerTest, AMidiFileEndsOnceEvenWhereTheDeviceNeverReports) {
  WriteMidi(dir / "note.mid");
  player.SetFileName(dir / "note.mid");
  const std::int64_t start = loop.NowMs();
  player.Play();
  ASSERT_TRUE(RunUntil([&] { return ends > 0; }, 4000)) << player.LastError();
  EXPECT_LT(loop.NowMs() - start, 600 + 1000 + 400);
  RunUntil([] { return false; }, 1000);
  EXPECT_EQ(ends, 1);
}

// The device is closed the moment its play reports the end, the last one open, as a playlist
// does when it moves on: the driver's own thread, which reported the end, may still be running
// its code then, so the driver must not go away with the device. Wine unloaded it, and the
// program crashed now and then under load.
TEST_F(MciMediaPlayerTest, ClosingTheLastDeviceAsItsPlayEndsKeepsTheDriver) {
  test::WriteWav(dir / "blip.wav", 60);
  player.OnEndOfStream = [this] {
    ++ends;
    player.SetFileName("");
  };
  for (int play = 1; play <= 12; ++play) {
    player.SetFileName(dir / "blip.wav");
    player.Play();
    ASSERT_TRUE(RunUntil([&] { return ends == play; }, 5000)) << "play " << play << ": " << player.LastError();
  }
  RunUntil([] { return false; }, 300);
  EXPECT_NE(GetModuleHandleW(L"mciwave.dll"), nullptr) << "the wave driver was unloaded";
}

}  // namespace
}  // namespace morvale
