#pragma once
// The background music of a show: MusicTimer paces the playlist, the end of each file arms the
// pause before the next. The show window owns one; the splash step starts it, the teardown
// stops it.
#include <functional>
#include <string>
#include <vector>

#include "platform/EventLoop.h"
#include "platform/MediaPlayer.h"

namespace morvale {

// The music fields of the show model.
struct MusicSettings {
  int MusicCount = 0;
  int PlayMusicOrder = 1;         // 1: list order; any other value: random order
  bool PlayMusicLoop = false;     // true: play on without end; false: one pass
  int PlayMusicInterval = 0;      // pause between two files, whole seconds
  std::vector<std::string> MusicFiles;  // music n+1 at index n
  bool UserPlayMusic = true;
};

class MusicPlaylist {
 public:
  static constexpr const char* kNew = "New";
  static constexpr const char* kUsed = "Used";

  // Takes over musicPlayer's OnEndOfStream until destroyed. Both references must outlive this.
  MusicPlaylist(EventLoop& loop, MediaPlayer& musicPlayer, MusicSettings settings);
  ~MusicPlaylist();
  MusicPlaylist(const MusicPlaylist&) = delete;
  MusicPlaylist& operator=(const MusicPlaylist&) = delete;

  // The splash step: when there is music and the viewer wants it, CurrentMusic becomes 0 and
  // the first file is chosen splashIntervalSeconds from now (at once for 0).
  void Start(int splashIntervalSeconds);
  // The teardown: MusicTimer off, MusicPlayer stopped; later end-of-stream events are ignored.
  void Stop();

  // The handlers, public so the show can be driven step by step in tests.
  void MusicTimerTimer();
  void MusicPlayerEndOfStream();

  int CurrentMusic() const { return CurrentMusic_; }
  const std::vector<std::string>& MusicStates() const { return MusicStates_; }
  const Timer& MusicTimer() const { return MusicTimer_; }
  // True from the start of a file until its end-of-stream.
  bool Playing() const { return playing_; }

  // Re-seeds the random generator before each random choice; the time of day by default,
  // replaceable for reproducible runs.
  std::function<void()> Reseed;

 private:
  void StartMusicFile(int index);
  void ArmMusicTimer(int ms);
  int ChooseListOrder();
  int ChooseRandomLoop();
  int ChooseRandomSinglePass();

  MediaPlayer& MusicPlayer_;
  MusicSettings settings_;
  int count_ = 0;  // MusicCount, never more than the files listed
  std::vector<std::string> MusicStates_;
  int CurrentMusic_ = 0;
  Timer MusicTimer_;
  bool playing_ = false;
  bool stopped_ = false;
  int missedInARow_ = 0;
};

}  // namespace morvale
