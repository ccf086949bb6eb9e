// The GStreamer players on short files made here, on the GLib loop, playing in real time into
// the sink MORVALE_AUDIO_SINK names (a silent real-time sink unless the caller chose another).
#include "backends/gst/GstMediaPlayer.h"

#include <gst/gst.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <thread>

#include "platform/Backend.h"
#include "support/ScratchDirectory.h"
#include "support/WavWriter.h"

namespace morvale {
namespace {

class MediaPlayerTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { setenv("MORVALE_AUDIO_SINK", "fakesink sync=true", 0); }

  void SetUp() override { loop_ = CreateEventLoop(); }

  std::string Wav(const std::string& name, int lengthMs) {
    const std::string path = dir_ / name;
    test::WriteWav(path, lengthMs);
    return path;
  }

  // A player that counts its ends and notes the thread they arrive on.
  std::unique_ptr<GstMediaPlayer> Player(int& ends, std::thread::id* endThread = nullptr) {
    auto player = std::make_unique<GstMediaPlayer>(*loop_);
    player->OnEndOfStream = [&ends, endThread] {
      ++ends;
      if (endThread) *endThread = std::this_thread::get_id();
    };
    return player;
  }

  // Serves the loop until done() or timeoutMs have passed; the result of done().
  bool RunUntil(const std::function<bool()>& done, int timeoutMs) {
    bool timedOut = false;
    const auto deadline = loop_->CallAfter(timeoutMs, [&] { timedOut = true; });
    while (!done() && !timedOut) {
      loop_->WaitForEventOrDeadline(loop_->NowMs() + timeoutMs);
      loop_->ProcessPendingEvents();
    }
    loop_->Cancel(deadline);
    return done();
  }
  void RunFor(int ms) { RunUntil([] { return false; }, ms); }

  // Plays the file on a player of its own until it ends; the player's reason, if it failed.
  std::string PlayToEnd(const std::string& path) {
    int ends = 0;
    auto player = Player(ends);
    player->SetFileName(path);
    player->Play();
    EXPECT_TRUE(RunUntil([&] { return ends > 0; }, 10000)) << path << " did not end";
    RunFor(200);
    EXPECT_EQ(ends, 1) << path;
    return player->LastError();
  }

  test::ScratchDirectory dir_;
  std::unique_ptr<EventLoop> loop_;
};

TEST_F(MediaPlayerTest, EndArrivesOnceOnTheLoopThreadAfterPlayingInRealTime) {
  int ends = 0;
  std::thread::id endThread;
  auto player = Player(ends, &endThread);
  player->SetFileName(Wav("tone.wav", 1000));
  const std::int64_t start = loop_->NowMs();
  player->Play();
  EXPECT_LT(loop_->NowMs() - start, 500) << "Play must return at once";
  EXPECT_EQ(ends, 0);
  ASSERT_TRUE(RunUntil([&] { return ends > 0; }, 5000));
  EXPECT_GE(loop_->NowMs() - start, 950);
  EXPECT_EQ(endThread, std::this_thread::get_id());
  EXPECT_EQ(player->LastError(), "");
  RunFor(300);
  EXPECT_EQ(ends, 1);
}

TEST_F(MediaPlayerTest, StopDuringPlayEndsWithoutAnEndEvent) {
  int ends = 0;
  auto player = Player(ends);
  player->Stop();  // harmless before anything was opened
  player->SetFileName(Wav("long.wav", 700));
  player->Play();
  RunFor(150);
  player->Stop();
  player->Stop();  // and when nothing plays
  RunFor(900);
  EXPECT_EQ(ends, 0);
  player->Play();  // stopped, not closed: the file plays again from its start
  EXPECT_TRUE(RunUntil([&] { return ends > 0; }, 5000));
}

TEST_F(MediaPlayerTest, TheEmptyNameReleasesTheEndedFileAndTheFileCanBeOpenedAgain) {
  int ends = 0;
  auto player = Player(ends);
  const std::string path = Wav("short.wav", 200);
  player->OnEndOfStream = [&] {
    ++ends;
    player->SetFileName("");  // what the music does at every end
  };
  player->SetFileName(path);
  player->Play();
  ASSERT_TRUE(RunUntil([&] { return ends > 0; }, 5000));
  EXPECT_EQ(player->FileName(), "");
  player->Play();  // nothing open: nothing plays, nothing ends
  RunFor(400);
  EXPECT_EQ(ends, 1);
  player->SetFileName(path);
  player->Play();
  EXPECT_TRUE(RunUntil([&] { return ends > 1; }, 5000));
  RunFor(200);
  EXPECT_EQ(ends, 2);
}

TEST_F(MediaPlayerTest, PlayAgainStartsFromTheBeginning) {
  int ends = 0;
  auto player = Player(ends);
  player->SetFileName(Wav("tone.wav", 500));
  player->Play();
  RunFor(300);
  const std::int64_t restart = loop_->NowMs();
  player->Play();
  ASSERT_TRUE(RunUntil([&] { return ends > 0; }, 5000));
  EXPECT_GE(loop_->NowMs() - restart, 430);
  RunFor(200);
  EXPECT_EQ(ends, 1);
}

TEST_F(MediaPlayerTest, MusicAndSoundPlayTogetherAndEndApart) {
  int musicEnds = 0, soundEnds = 0;
  auto music = Player(musicEnds);
  auto sound = Player(soundEnds);
  music->SetFileName(Wav("music.wav", 700));
  sound->SetFileName(Wav("sound.wav", 200));
  music->Play();
  sound->Play();
  ASSERT_TRUE(RunUntil([&] { return soundEnds > 0; }, 5000));
  EXPECT_EQ(musicEnds, 0);
  ASSERT_TRUE(RunUntil([&] { return musicEnds > 0; }, 5000));
  EXPECT_EQ(soundEnds, 1);
  EXPECT_EQ(musicEnds, 1);
}

// Counts the elements a pipeline makes for itself, at any depth, that still exist.
class LiveElements {
 public:
  explicit LiveElements(GstElement* pipeline) {
    g_signal_connect(pipeline, "deep-element-added", G_CALLBACK(&LiveElements::Added), this);
  }
  ~LiveElements() {
    for (GObject* element : live_) g_object_weak_unref(element, &LiveElements::Gone, this);
  }
  std::size_t Count() const { return live_.size(); }

 private:
  static void Added(GstBin*, GstBin*, GstElement* element, LiveElements* self) {
    self->Track(element);
    // A bin may arrive with its children already inside.
    if (!GST_IS_BIN(element)) return;
    GstIterator* it = gst_bin_iterate_recurse(GST_BIN(element));
    GValue item = G_VALUE_INIT;
    while (gst_iterator_next(it, &item) == GST_ITERATOR_OK) {
      self->Track(GST_ELEMENT(g_value_get_object(&item)));
      g_value_reset(&item);
    }
    g_value_unset(&item);
    gst_iterator_free(it);
  }
  static void Gone(gpointer self, GObject* element) {
    static_cast<LiveElements*>(self)->live_.erase(element);
  }
  void Track(GstElement* element) {
    if (live_.insert(G_OBJECT(element)).second) g_object_weak_ref(G_OBJECT(element), &LiveElements::Gone, this);
  }
  std::set<GObject*> live_;
};

// A show plays thousands of sounds through the same two players in a night: what a file needed
// must go when the next one starts. (playbin's soft volume once left a volume element behind
// for every file.)
TEST_F(MediaPlayerTest, PlayingManyFilesKeepsNoElementsOfTheEarlierOnes) {
  int ends = 0;
  auto player = Player(ends);
  LiveElements live(player->Pipeline());
  const std::string path = Wav("blip.wav", 20);
  auto playOnce = [&] {
    const int before = ends;
    player->SetFileName(path);
    player->Play();
    ASSERT_TRUE(RunUntil([&] { return ends > before; }, 5000));
    player->SetFileName("");
  };
  for (int i = 0; i < 3; ++i) playOnce();
  const std::size_t afterThree = live.Count();
  for (int i = 0; i < 9; ++i) playOnce();
  EXPECT_EQ(live.Count(), afterThree) << "elements left behind by 9 more files";
  player.reset();
  EXPECT_EQ(live.Count(), 0u);
}

// A file the player cannot play counts as ended, so that the music goes on after it.
TEST_F(MediaPlayerTest, ARejectedFileEndsOnceWithItsReason) {
  struct Case {
    const char* name;
    const char* contents;  // nullptr: no file at all
  } cases[] = {{"missing.mp3", nullptr}, {"garbage.mp3", "this is no sound at all"}, {"empty.wav", ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir_ / c.name;
    if (c.contents) dir_.Write(c.name, c.contents);
    EXPECT_NE(PlayToEnd(path), "");
  }
}

// Writes lengthMs of a tone through an encoding pipeline; false when an element is missing.
bool Encode(const std::string& encoder, const std::string& path, int lengthMs) {
  const std::string description = "audiotestsrc num-buffers=" + std::to_string(lengthMs / 10) +
                                  " samplesperbuffer=441 ! audioconvert ! " + encoder +
                                  " ! filesink location=\"" + path + "\"";
  GError* error = nullptr;
  GstElement* pipeline = gst_parse_launch(description.c_str(), &error);
  if (error) {
    g_clear_error(&error);
    if (pipeline) gst_object_unref(pipeline);
    return false;
  }
  gst_element_set_state(pipeline, GST_STATE_PLAYING);
  GstBus* bus = gst_element_get_bus(pipeline);
  GstMessage* done = gst_bus_timed_pop_filtered(bus, 10 * GST_SECOND,
                                                GstMessageType(GST_MESSAGE_EOS | GST_MESSAGE_ERROR));
  const bool ok = done && GST_MESSAGE_TYPE(done) == GST_MESSAGE_EOS;
  if (done) gst_message_unref(done);
  gst_object_unref(bus);
  gst_element_set_state(pipeline, GST_STATE_NULL);
  gst_object_unref(pipeline);
  return ok;
}

// One note of half a second (96 ticks at the default tempo).
void WriteMidi(const std::string& path) {
  const unsigned char data[] = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0, 96,
                                'M', 'T', 'r', 'k', 0, 0, 0, 12,
                                0x00, 0x90, 60, 100, 0x60, 0x80, 60, 0, 0x00, 0xFF, 0x2F, 0x00};
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(data), sizeof data);
}

TEST_F(MediaPlayerTest, PlaysTheFormatsAScreenSaverCarries) {
  struct Case {
    const char* file;
    const char* encoder;  // nullptr: written here
  } cases[] = {{"a.wav", nullptr},
               {"a.mp3", "lamemp3enc"},
               {"a.ogg", "vorbisenc ! oggmux"},
               {"a.flac", "flacenc"},
               {"a.wma", "avenc_wmav2 ! asfmux"},
               {"a.mid", nullptr}};
  gst_init(nullptr, nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string path = dir_ / c.file;
    if (c.encoder) {
      ASSERT_TRUE(Encode(c.encoder, path, 300)) << "cannot make a test file with " << c.encoder;
    } else if (path.ends_with(".wav")) {
      test::WriteWav(path, 300);
    } else {
      WriteMidi(path);
    }
    EXPECT_EQ(PlayToEnd(path), "");
  }
}

}  // namespace
}  // namespace morvale
