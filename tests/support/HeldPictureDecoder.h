#pragma once
// A picture decoder that keeps each decode waiting until the test finishes it: the show as it
// is while a large picture decodes on the program's worker thread.
#include <utility>

#include "show/PictureDecoder.h"

namespace morvale::test {

class HeldPictureDecoder final : public PictureDecoder {
 public:
  void Start(Job job, Done done) override {
    Abandon();
    job_ = std::move(job);
    done_ = std::move(done);
    ++started;
  }
  void Abandon() override {
    if (Busy()) ++abandoned;
    job_ = nullptr;
    done_ = nullptr;
  }
  bool Busy() const override { return bool(done_); }

  // Runs the waiting decode and hands its result over, as the worker's would come back.
  void Finish() {
    Job job = std::exchange(job_, nullptr);
    Done done = std::exchange(done_, nullptr);
    done(RunDecode(job));
  }

  int started = 0, abandoned = 0;

 private:
  Job job_;
  Done done_;
};

}  // namespace morvale::test
