#include "studio/TransitionPreview.h"

#include <algorithm>
#include <utility>

#include "stage/FrameRenderer.h"

namespace morvale::studio {

TransitionPreview::TransitionPreview(EventLoop& loop, Window& window, TextRenderer* text)
    : loop_(loop), window_(window), text_(text) {
  window_.OnPaint = [this](const Rect& r) { Paint(r); };
  window_.OnResize = [this] {
    if (playing_) Play(std::move(scene_));
  };
}

TransitionPreview::~TransitionPreview() {
  Arm(-1);
  window_.OnPaint = nullptr;
  window_.OnResize = nullptr;
}

void TransitionPreview::Play(PreviewScene scene) {
  scene_ = std::move(scene);
  if (scene_.styles.empty()) scene_.styles = {0};
  playing_ = scene_.after != nullptr;
  runs_ = 0;
  if (!playing_) return Stop();
  Compose();
  StartRun();
}

void TransitionPreview::Stop() {
  playing_ = false;
  Arm(-1);
  screen_ = Bitmap(std::max(1, window_.ClientWidth()), std::max(1, window_.ClientHeight()));
  window_.Invalidate({0, 0, screen_.Width(), screen_.Height()});
}

void TransitionPreview::Compose() {
  const int w = std::max(1, window_.ClientWidth()), h = std::max(1, window_.ClientHeight());
  old_ = Bitmap(w, h);
  target_ = Bitmap(w, h);
  CompositionSettings before = scene_.beforeSettings;
  before.picture = scene_.before.get();
  // The first picture comes in over the background alone.
  if (!scene_.before) before.showCaption = false;
  ComposeTarget(old_, before, text_);
  CompositionSettings after = scene_.afterSettings;
  after.picture = scene_.after.get();
  ComposeTarget(target_, after, text_);
}

void TransitionPreview::StartRun() {
  style_ = scene_.styles[runs_ % scene_.styles.size()];
  ++runs_;
  progress_ = 0;
  screen_ = old_;
  window_.Invalidate({0, 0, screen_.Width(), screen_.Height()});
  Arm(kFrameMs);
}

void TransitionPreview::Frame() {
  progress_ = std::min(progress_ + std::max(1, scene_.step), 100);
  const RenderedFrame frame = RenderTransitionFrame(style_, progress_, scene_.step, old_, target_, screen_);
  progress_ = std::max(progress_, frame.progress);
  window_.Invalidate({0, 0, screen_.Width(), screen_.Height()});
  window_.Update();
  if (progress_ >= 100) {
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
