#pragma once
// The player the show falls back on when the system's sound cannot be set up: it plays
// nothing, and every file it is asked to play ends at once, as a file a player cannot play
// does, so the show and its playlist go on without sound.
#include <string>

#include "platform/EventLoop.h"
#include "platform/MediaPlayer.h"

namespace morvale {

class SilentMediaPlayer : public MediaPlayer {
 public:
  explicit SilentMediaPlayer(EventLoop& loop) : loop_(loop) {}
  ~SilentMediaPlayer() override { Stop(); }
  SilentMediaPlayer(const SilentMediaPlayer&) = delete;
  SilentMediaPlayer& operator=(const SilentMediaPlayer&) = delete;

  void SetFileName(const std::string& path) override;
  const std::string& FileName() const override { return fileName_; }
  // The end comes from the loop, never from inside this call.
  void Play() override;
  void Stop() override;

 private:
  EventLoop& loop_;
  std::string fileName_;
  EventLoop::TimerId pendingEnd_ = 0;
};

}  // namespace morvale
