#include "show/MusicPlaylist.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <utility>

#include "platform/Arith.h"
#include "platform/FileSystem.h"

namespace morvale {
namespace {

// A timer of the platform does not run with an interval of 0; a pause of zero seconds asks for
// the next file at once, so it becomes the shortest interval that runs.
constexpr int kAtOnceMs = 1;
// When every file in a row turned out missing, a zero pause would spin on them; wait this long
// between such tries instead.
constexpr int kAllMissingRetryMs = 1000;

int SecondsToTimerMs(int seconds) {
  const std::int64_t ms = std::int64_t{seconds} * 1000;
  return static_cast<int>(std::clamp<std::int64_t>(ms, kAtOnceMs, INT_MAX));
}

}  // namespace

MusicPlaylist::MusicPlaylist(EventLoop& loop, MediaPlayer& musicPlayer, MusicSettings settings)
    : Reseed(Randomize),
      MusicPlayer_(musicPlayer),
      settings_(std::move(settings)),
      MusicTimer_(loop) {
  // A count the list cannot back would index past its end.
  count_ = std::clamp<int>(settings_.MusicCount, 0, static_cast<int>(settings_.MusicFiles.size()));
  MusicStates_.assign(settings_.MusicFiles.size(), kNew);
  MusicTimer_.SetEnabled(false);
  MusicTimer_.OnTimer = [this] { MusicTimerTimer(); };
  MusicPlayer_.OnEndOfStream = [this] { MusicPlayerEndOfStream(); };
}

MusicPlaylist::~MusicPlaylist() { MusicPlayer_.OnEndOfStream = nullptr; }

void MusicPlaylist::Start(int splashIntervalSeconds) {
  if (count_ <= 0 || !settings_.UserPlayMusic || stopped_) return;
  CurrentMusic_ = 0;
  ArmMusicTimer(SecondsToTimerMs(splashIntervalSeconds));
}

void MusicPlaylist::Stop() {
  stopped_ = true;
  MusicTimer_.SetEnabled(false);
  playing_ = false;
  MusicPlayer_.Stop();
}

void MusicPlaylist::ArmMusicTimer(int ms) {
  MusicTimer_.SetInterval(ms);
  MusicTimer_.SetEnabled(true);
}

void MusicPlaylist::MusicTimerTimer() {
  if (!settings_.UserPlayMusic || stopped_) return;
  MusicTimer_.SetEnabled(false);
  if (count_ <= 0) return;  // nothing to choose from
  int index = -1;
  if (settings_.PlayMusicOrder == 1)
    index = ChooseListOrder();
  else if (settings_.PlayMusicLoop)
    index = ChooseRandomLoop();
  else
    index = ChooseRandomSinglePass();
  if (index >= 0) StartMusicFile(index);
}

// The index to start, or -1 once a single pass has ended.
int MusicPlaylist::ChooseListOrder() {
  ++CurrentMusic_;
  if (CurrentMusic_ > count_) {
    if (!settings_.PlayMusicLoop) return -1;
    CurrentMusic_ = 1;
  }
  return CurrentMusic_ - 1;
}

// A file never follows itself unless it is the only one.
int MusicPlaylist::ChooseRandomLoop() {
  if (Reseed) Reseed();
  int r = Random(count_);
  while (r + 1 == CurrentMusic_ && count_ > 1) r = Random(count_);
  CurrentMusic_ = r + 1;
  return r;
}

// Every file once, in random order; -1 when all have had their turn.
int MusicPlaylist::ChooseRandomSinglePass() {
  const auto fresh = std::find(MusicStates_.begin(), MusicStates_.begin() + count_, kNew);
  if (fresh == MusicStates_.begin() + count_) return -1;
  if (Reseed) Reseed();
  int r = Random(count_);
  while (MusicStates_[r] != kNew) r = Random(count_);
  MusicStates_[r] = kUsed;  // also when the file turns out missing
  CurrentMusic_ = r + 1;
  return r;
}

void MusicPlaylist::StartMusicFile(int index) {
  const std::string& path = settings_.MusicFiles[index];
  if (FileExists(path)) {
    missedInARow_ = 0;
    playing_ = true;  // before Play: a player may report a rejected file at once
    MusicPlayer_.SetFileName(path);
    MusicPlayer_.Play();
    return;  // the file's end arms MusicTimer again
  }
  // Passed over: the next choice comes one interval later.
  ++missedInARow_;
  if (missedInARow_ >= count_ && MusicTimer_.Interval() < kAllMissingRetryMs)
    MusicTimer_.SetInterval(kAllMissingRetryMs);
  MusicTimer_.SetEnabled(true);
}

void MusicPlaylist::MusicPlayerEndOfStream() {
  // Only the file this playlist started can end; a stray event would start a second trigger.
  if (!playing_ || stopped_) return;
  playing_ = false;
  MusicPlayer_.SetFileName("");
  ArmMusicTimer(SecondsToTimerMs(settings_.PlayMusicInterval));
}

}  // namespace morvale
