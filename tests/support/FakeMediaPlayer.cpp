/*
 * Records each player call with the loop's current time and ends files in one of two ways: on a
 * test's EndOfStream call, or through a loop timer that Play arms when EndEachFileAfter set a
 * length. At most one such timer is pending. SetFileName, Play, Stop and EndOfStream all cancel it
 * first, so an end meant for one file never reaches a later one.
 */
#include "support/FakeMediaPlayer.h"

#include <stdexcept>

namespace morvale::test {

FakeMediaPlayer::FakeMediaPlayer(EventLoop* loop) : loop_(loop) {}

FakeMediaPlayer::~FakeMediaPlayer() { CancelAutoEnd(); }

void FakeMediaPlayer::Record(const char* op, const std::string& arg) {
  calls_.push_back({op, arg, loop_ ? loop_->NowMs() : 0});
  if (OnCall) OnCall(calls_.back());
}

void FakeMediaPlayer::CancelAutoEnd() {
  if (autoEnd_ && loop_) loop_->Cancel(autoEnd_);
  autoEnd_ = 0;
}

void FakeMediaPlayer::SetFileName(const std::string& path) {
  Record("FileName", path);
  CancelAutoEnd();
  playing_ = false;
  fileName_ = path;
}

void FakeMediaPlayer::Play() {
  Record("Play", fileName_);
  CancelAutoEnd();
  playing_ = !fileName_.empty();
  if (playing_ && autoEndMs_ > 0) {
    // The callback clears autoEnd_ before EndOfStream, so CancelAutoEnd does not try to cancel the
    // timer that is already running.
    autoEnd_ = loop_->CallAfter(autoEndMs_, [this] {
      autoEnd_ = 0;
      EndOfStream();
    });
  }
}

void FakeMediaPlayer::Stop() {
  Record("Stop", fileName_);
  CancelAutoEnd();
  playing_ = false;
}

void FakeMediaPlayer::EndOfStream() {
  if (!playing_) return;
  CancelAutoEnd();
  playing_ = false;
  if (OnEndOfStream) OnEndOfStream();
}

void FakeMediaPlayer::EndEachFileAfter(std::int64_t lengthMs) {
  if (lengthMs > 0 && !loop_) throw std::logic_error("FakeMediaPlayer: timed ends need a loop");
  autoEndMs_ = lengthMs;
}

std::vector<std::string> FakeMediaPlayer::PlayedFiles() const {
  std::vector<std::string> files;
  for (const Call& c : calls_)
    if (c.op == "Play") files.push_back(c.arg);
  return files;
}

std::vector<std::int64_t> FakeMediaPlayer::PlayTimes() const {
  std::vector<std::int64_t> times;
  for (const Call& c : calls_)
    if (c.op == "Play") times.push_back(c.atMs);
  return times;
}

}  // namespace morvale::test
