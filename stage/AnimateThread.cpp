/*
 * A worker thread paces an animation by having the loop's thread run the step, through
 * Synchronize. It then waits out whatever remains of the step's delay and repeats. The loop ends
 * when the step reports its end, the step throws, or Terminate or destruction sets terminated.
 * State the body and posted calls share sits in a shared_ptr, so a call served after destruction
 * still finds it. There, abandoned turns the call into a no-op. When the body ends, it posts
 * onTerminated to the loop.
 */
#include "stage/AnimateThread.h"

#include <chrono>
#include <exception>

namespace morvale {

// State the body, the queued calls and the owner share; it outlives the thread object when a
// queued call is served late.
struct TAnimateThread::Shared {
  std::mutex mutex;
  std::condition_variable wake;
  bool terminated = false;
  bool abandoned = false;  // the thread object is going away: queued calls do nothing
  std::function<void()> onTerminated;
};

TAnimateThread::TAnimateThread(EventLoop& loop, StepFn step, std::function<void()> onTerminated)
    : loop_(loop), step_(std::move(step)), shared_(std::make_shared<Shared>()) {
  shared_->onTerminated = std::move(onTerminated);
  // The thread starts last, after step_ and shared_ are set, since Body reads both.
  thread_ = std::thread([this] { Body(); });
}

TAnimateThread::~TAnimateThread() {
  {
    std::lock_guard lock(shared_->mutex);
    shared_->terminated = true;
    // Setting abandoned also releases a Synchronize waiting on a step the loop has not run, so the
    // join below cannot wait on it forever.
    shared_->abandoned = true;
  }
  shared_->wake.notify_all();
  if (thread_.joinable()) thread_.join();
}

void TAnimateThread::Terminate() {
  {
    std::lock_guard lock(shared_->mutex);
    shared_->terminated = true;
  }
  shared_->wake.notify_all();
}

bool TAnimateThread::Terminated() const {
  std::lock_guard lock(shared_->mutex);
  return shared_->terminated;
}

bool TAnimateThread::Synchronize(StepResult& result) {
  struct Call {
    bool done = false;
    bool ok = false;
    StepResult result;
  };
  auto call = std::make_shared<Call>();
  auto shared = shared_;
  // The step is copied into the posted call, so the call never touches this.
  StepFn step = step_;
  loop_.Post([shared, call, step] {
    {
      std::lock_guard lock(shared->mutex);
      if (shared->abandoned) return;
    }
    StepResult r;
    bool ok = true;
    try {
      r = step();
    } catch (...) {
      ok = false;  // the run ends; the error stays with the worker
    }
    {
      std::lock_guard lock(shared->mutex);
      call->result = r;
      call->ok = ok;
      call->done = true;
    }
    shared->wake.notify_all();
  });
  std::unique_lock lock(shared_->mutex);
  shared_->wake.wait(lock, [&] { return call->done || shared_->abandoned; });
  if (!call->done) return false;
  result = call->result;
  return call->ok;
}

void TAnimateThread::Body() {
  for (;;) {
    if (Terminated()) break;
    const std::int64_t start = loop_.NowMs();
    StepResult result;
    if (!Synchronize(result)) break;
    if (Terminated()) break;
    // Elapsed time counts from before the step was queued. With delayMs 40 and a 15 ms round trip,
    // the body sleeps 25 ms; at 50 ms it does not sleep at all.
    const std::int64_t elapsed = loop_.NowMs() - start;
    if (result.atEnd) {
      Terminate();
      break;
    }
    if (elapsed < result.delayMs) {
      std::unique_lock lock(shared_->mutex);
      // The predicate lets Terminate cut the sleep short.
      shared_->wake.wait_for(lock, std::chrono::milliseconds(result.delayMs - elapsed),
                             [&] { return shared_->terminated; });
    }
  }
  auto shared = shared_;
  loop_.Post([shared] {
    std::function<void()> handler;
    {
      std::lock_guard lock(shared->mutex);
      // Once the object is being destroyed, onTerminated is never called.
      if (shared->abandoned) return;
      handler = shared->onTerminated;
    }
    if (handler) handler();
  });
}

}  // namespace morvale
