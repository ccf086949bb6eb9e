/*
 * Loops one transition in the preview pane. Play keeps the two composed pictures and starts a run.
 * Each run copies the old picture into screen_ and arms a 40 ms timer whose Frame renders the next
 * step into screen_ until progress reaches 100. It then holds for kHoldMs and starts the next run
 * with the next style. Arm keeps at most one pending timer in timer_. Paint presents screen_.
 */
#include "studio/TransitionPreview.h"

#include <algorithm>
#include <utility>

#include "stage/FrameRenderer.h"

namespace morvale::studio {

TransitionPreview::TransitionPreview(EventLoop& loop, Window& window) : loop_(loop), window_(window) {
  window_.OnPaint = [this](const Rect& r) { Paint(r); };
  window_.OnResize = [this] {
    if (OnSizeChanged) OnSizeChanged();
  };
}

TransitionPreview::~TransitionPreview() {
  // The pending timer and the window callbacks all capture this, so they are cancelled and cleared
  // before it goes.
  Arm(-1);
  window_.OnPaint = nullptr;
  window_.OnResize = nullptr;
}

void TransitionPreview::Play(PreviewFrames frames) {
  // Pictures of the wrong size were composed before a resize; returning keeps whatever was
  // playing.
  if (frames.target.Width() != Width() || frames.target.Height() != Height() || frames.old.Width() != Width() ||
      frames.old.Height() != Height())
    return;
  frames_ = std::move(frames);
  // Ensures StartRun's modulo never has a zero divisor.
  if (frames_.styles.empty()) frames_.styles = {0};
  runs_ = 0;
  StartRun();
}

void TransitionPreview::Stop() {
  Arm(-1);
  frames_ = {};
  screen_ = Bitmap(std::max(1, Width()), std::max(1, Height()));
  window_.Invalidate({0, 0, screen_.Width(), screen_.Height()});
}

void TransitionPreview::StartRun() {
  // runs_ counts runs, so the styles rotate: with styles {3, 7}, the first three runs draw 3, 7,
  // 3.
  style_ = frames_.styles[runs_ % frames_.styles.size()];
  ++runs_;
  progress_ = 0;
  screen_ = frames_.old;
  window_.Invalidate({0, 0, screen_.Width(), screen_.Height()});
  Arm(kFrameMs);
}

void TransitionPreview::Frame() {
  // A step of at least 1 means progress reaches 100; at step 2 that takes 50 frames, about 2 s at
  // 40 ms each.
  progress_ = std::min(progress_ + std::max(1, frames_.step), 100);
  const RenderedFrame frame = RenderTransitionFrame(style_, progress_, frames_.step, frames_.old, frames_.target, screen_);
  // The renderer may report more progress than asked for; keeping the larger value never moves a
  // run backwards.
  progress_ = std::max(progress_, frame.progress);
  window_.Invalidate({0, 0, screen_.Width(), screen_.Height()});
  window_.Update();
  if (progress_ >= 100) {
    // timer_ holds the hold's id so that Stop or the destructor can cancel it too.
    timer_ = loop_.CallAfter(kHoldMs, [this] {
      timer_ = 0;
      StartRun();
    });
    return;
  }
  Arm(kFrameMs);
}

void TransitionPreview::Arm(int delayMs) {
  if (timer_) loop_.Cancel(timer_);
  timer_ = 0;
  if (delayMs < 0) return;
  timer_ = loop_.CallAfter(delayMs, [this] {
    timer_ = 0;
    Frame();
  });
}

void TransitionPreview::Paint(const Rect& r) {
  if (screen_.Empty()) return;
  window_.Present(screen_, r);
}

}  // namespace morvale::studio
