#include "show/ThreadedPictureDecoder.h"

#include <mutex>
#include <utility>

namespace morvale {
namespace {

std::atomic<int> abandonedRunning{0};

}  // namespace

// One decode, shared by the decoder and its thread. Abandoned under the lock, so a thread that
// finds it abandoned never touches the loop, which may be gone by then.
struct ThreadedPictureDecoder::Decode {
  std::mutex mutex;
  bool abandoned = false;
  bool running = true;  // the thread has not finished its job yet
  EventLoop* loop = nullptr;
};

int ThreadedPictureDecoder::AbandonedStillRunning() { return abandonedRunning.load(); }

ThreadedPictureDecoder::~ThreadedPictureDecoder() { Abandon(); }

void ThreadedPictureDecoder::Start(Job job, Done done) {
  Abandon();
  auto decode = std::make_shared<Decode>();
  decode->loop = &loop_;
  running_ = decode;
  busy_ = true;
  worker_ = std::thread([this, decode, job = std::move(job), done = std::move(done)]() mutable {
    DecodedPicture result = RunDecode(job);
    job = nullptr;  // what the job held (the package, the bytes) goes now, not with the result
    std::lock_guard lock(decode->mutex);
    decode->running = false;
    if (decode->abandoned) {
      --abandonedRunning;
      return;
    }
    decode->loop->Post([this, decode, done = std::move(done), result = std::move(result)]() mutable {
      {
        std::lock_guard lock(decode->mutex);
        if (decode->abandoned) return;
        decode->abandoned = true;  // handed over: nothing more to drop
      }
      // The thread posted this as its last act: it ends at once.
      if (worker_.joinable()) worker_.join();
      running_.reset();
      busy_ = false;
      done(std::move(result));
    });
  });
}

void ThreadedPictureDecoder::Abandon() {
  if (running_) {
    std::lock_guard lock(running_->mutex);
    if (!running_->abandoned && running_->running) ++abandonedRunning;
    running_->abandoned = true;
  }
  running_.reset();
  busy_ = false;
  // A thread still decoding finishes on its own; one whose result was handed over has ended.
  if (worker_.joinable()) worker_.detach();
}

}  // namespace morvale
