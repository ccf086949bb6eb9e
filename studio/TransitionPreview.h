#pragma once
// The preview pane: a picture's transition from the one before, drawn frame by frame by the
// show's own composition and frame renderer at the pane's size (the pixels morvale-render
// gives), at the show's pace of a frame each 40 ms, then held and played again.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/EventLoop.h"
#include "platform/Text.h"
#include "platform/Window.h"
#include "raster/Picture.h"
#include "stage/Composition.h"

namespace morvale::studio {

struct PreviewScene {
  std::shared_ptr<const Picture> before, after;  // before: nothing for the first picture
  CompositionSettings beforeSettings, afterSettings;  // their pictures are set here
  // The styles a run draws from, in turn (one for a fixed style; several for a random one).
  std::vector<int> styles;
  int step = 2;
};

class TransitionPreview {
 public:
  static constexpr int kFrameMs = 40;
  static constexpr int kHoldMs = 1500;  // the new picture stays this long before the next run

  TransitionPreview(EventLoop& loop, Window& window, TextRenderer* text);
  ~TransitionPreview();
  TransitionPreview(const TransitionPreview&) = delete;
  TransitionPreview& operator=(const TransitionPreview&) = delete;

  void Play(PreviewScene scene);
  // The pane goes blank (the background colour of nothing: black).
  void Stop();

  int Progress() const { return progress_; }
  int Style() const { return style_; }
  std::uint64_t Runs() const { return runs_; }

 private:
  void Compose();
  void StartRun();
  void Frame();
  void Paint(const Rect& r);
  void Arm(int delayMs);

  EventLoop& loop_;
  Window& window_;
  TextRenderer* text_;
  PreviewScene scene_;
  bool playing_ = false;
  Bitmap old_, target_, screen_;
  int progress_ = 0, style_ = 0;
  std::uint64_t runs_ = 0;
  EventLoop::TimerId timer_ = 0;
};

}  // namespace morvale::studio
