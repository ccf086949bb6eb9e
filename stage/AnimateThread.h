#pragma once
// The optional worker of a slide stage: it paces the frames of a transition and has the loop's
// thread render each one, waiting until it has. It never draws itself.
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/EventLoop.h"

namespace morvale {

class TAnimateThread {
 public:
  // What one step does on the loop's thread; it reports whether the run is at its end and
  // the control's Delay at that moment.
  struct StepResult {
    bool atEnd = false;
    int delayMs = 0;
  };
  using StepFn = std::function<StepResult()>;

  // Starts at once. onTerminated runs on the loop's thread once the body has ended, by any
  // path, unless the thread object is destroyed first.
  TAnimateThread(EventLoop& loop, StepFn step, std::function<void()> onTerminated);
  // Asks the body to end and waits for it; a step still queued on the loop is dropped.
  ~TAnimateThread();
  TAnimateThread(const TAnimateThread&) = delete;
  TAnimateThread& operator=(const TAnimateThread&) = delete;

  // Asks the body to end; wakes it from its sleep between frames.
  void Terminate();
  bool Terminated() const;

 private:
  struct Shared;
  void Body();
  // Runs the step on the loop's thread and waits; false when abandoned or when it threw.
  bool Synchronize(StepResult& result);

  EventLoop& loop_;
  StepFn step_;
  std::shared_ptr<Shared> shared_;
  std::thread thread_;
};

}  // namespace morvale
