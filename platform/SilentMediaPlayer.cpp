/*
 * Each Play schedules a zero-delay loop timer that raises OnEndOfStream; Stop cancels any pending
 * one.
 */
#include "platform/SilentMediaPlayer.h"

namespace morvale {

void SilentMediaPlayer::SetFileName(const std::string& path) {
  Stop();
  fileName_ = path;
}

void SilentMediaPlayer::Play() {
  Stop();
  if (fileName_.empty()) return;
  pendingEnd_ = loop_.CallAfter(0, [this] {
    // Cleared first: the timer has fired, and the handler may call Play, which stores a new id
    // here.
    pendingEnd_ = 0;
    if (OnEndOfStream) OnEndOfStream();
  });
}

void SilentMediaPlayer::Stop() {
  if (pendingEnd_) loop_.Cancel(pendingEnd_);
  pendingEnd_ = 0;
}

}  // namespace morvale
