// The slide stage's engine: starting, pacing, driving by hand and stopping a transition.
#include <algorithm>

#include "stage/AnimateThread.h"
#include "stage/ScopedFlag.h"
#include "stage/SlideStage.h"

namespace morvale {

bool TCustomSlideStage::AtEnd() const {
  return Reverse_ ? Progress_ == 0 : Progress_ == 100;
}

int TCustomSlideStage::NextProgress() const {
  return Reverse_ ? std::max(Progress_ - Step_, 0) : std::min(Progress_ + Step_, 100);
}

void TCustomSlideStage::Execute() {
  if (Busy_ || !Picture_.HasGraphic()) return;
  Busy_ = true;
  try {
    PrepareTransition();
    if (OnStart) OnStart(*this);
    if (!Manual_) Animate();
  } catch (...) {
    TargetBitmap_.reset();
    OldBitmap_.reset();
    Busy_ = false;
    throw;
  }
}

void TCustomSlideStage::Animate() {
  if (Threaded_) {
    std::weak_ptr<TCustomSlideStage*> self = self_;
    AnimationThread_ = std::make_unique<TAnimateThread>(
        loop_,
        [self] {
          auto alive = self.lock();
          if (!alive || !*alive) return TAnimateThread::StepResult{true, 0};
          TCustomSlideStage& stage = **alive;
          ScopedFlag inStep(stage.InWorkerStep_);
          stage.SetProgress(stage.NextProgress());
          return TAnimateThread::StepResult{stage.AtEnd(), stage.Delay_};
        },
        [self] {
          auto alive = self.lock();
          if (alive && *alive) (*alive)->ThreadTerminated();
        });
    return;
  }
  AnimateOnLoop();
}

void TCustomSlideStage::AnimateOnLoop() {
  bool reachedEnd = false;
  do {
    const std::int64_t start = loop_.NowMs();
    SetProgress(NextProgress());
    if (AtEnd()) {
      reachedEnd = true;
      break;
    }
    // Serve events until the frame's time is up; block in between instead of spinning.
    for (;;) {
      loop_.ProcessPendingEvents();
      if (!Busy_ || Manual_ || Stopping_) break;
      if (loop_.NowMs() - start > Delay_) break;
      loop_.WaitForEventOrDeadline(start + Delay_ + 1);
    }
  } while (Busy_ && !Manual_ && !Stopping_);
  // A handler of the last frame may have stopped the run already: end it only once.
  if (reachedEnd && Busy_) AnimationDone();
}

void TCustomSlideStage::AnimationDone() {
  if (!Stopping_ && Manual_) return;  // the worker left because Manual came on
  Busy_ = false;
  // The old and target bitmaps stay for the next run, which reuses them at the same size.
  if (!Destroying_ && OnComplete) OnComplete(*this);
}

void TCustomSlideStage::Stop() {
  if (!Busy_ || Stopping_) return;
  ScopedFlag stopping(Stopping_);
  if (Threaded_ && !Manual_ && AnimationThread_)
    StopThread();
  else
    AnimationDone();
}

void TCustomSlideStage::StopThread() {
  if (!AnimationThread_) return;
  AnimationThread_->Terminate();
  // Stopped from a handler of the very frame the worker waits for: it ends when the frame
  // returns, and its termination handling ends the run then.
  if (InWorkerStep_) return;
  // The worker may be waiting for its step: serving the loop lets it reach its end.
  while (AnimationThread_) {
    loop_.ProcessPendingEvents();
    if (AnimationThread_) loop_.WaitForEventOrDeadline(loop_.NowMs() + 5);
  }
}

void TCustomSlideStage::ThreadTerminated() {
  AnimationThread_.reset();
  AnimationDone();
}

void TCustomSlideStage::SetManual(bool on) {
  if (on == Manual_) return;
  Manual_ = on;
  StopThread();
  if (!Busy_)
    Progress_ = StartValue();
  else if (!Manual_)
    Animate();
}

}  // namespace morvale
