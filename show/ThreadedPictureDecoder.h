#pragma once
// Decodes on a thread of its own and posts the result to the event loop. A decode that is
// abandoned (the show ends, or the decoder goes) is let go: its thread runs on, detached, to
// the end of the decode, then drops the picture; it holds only what its job captured and its
// share of the decoder's state, never the decoder, the show or the loop.
#include <atomic>
#include <memory>
#include <thread>

#include "platform/EventLoop.h"
#include "show/PictureDecoder.h"

namespace morvale {

class ThreadedPictureDecoder final : public PictureDecoder {
 public:
  explicit ThreadedPictureDecoder(EventLoop& loop) : loop_(loop) {}
  // Abandons a running decode; never waits for it.
  ~ThreadedPictureDecoder() override;
  ThreadedPictureDecoder(const ThreadedPictureDecoder&) = delete;
  ThreadedPictureDecoder& operator=(const ThreadedPictureDecoder&) = delete;

  void Start(Job job, Done done) override;
  void Abandon() override;
  bool Busy() const override { return busy_; }

  // Decodes let go that are still running, in the whole process. Static objects of the
  // libraries may be destroyed under them as the process ends normally: an ending program with
  // any left ends at once instead (std::_Exit), its teardown done.
  static int AbandonedStillRunning();

 private:
  struct Decode;

  EventLoop& loop_;
  std::shared_ptr<Decode> running_;
  std::thread worker_;
  bool busy_ = false;
};

}  // namespace morvale
