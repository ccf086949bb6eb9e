#pragma once
// The preview pane: a picture's transition from the one before, drawn frame by frame by the
// show's own frame renderer from the two pictures composed at the pane's size (the pixels
// morvale-render gives), at the show's pace of a frame each 40 ms, then held and played again.
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/EventLoop.h"
#include "platform/Window.h"
#include "raster/Bitmap.h"

namespace morvale::studio {

struct PreviewFrames {
  Bitmap old, target;  // composed at the pane's size
  // The styles the runs draw, in turn (one for a fixed style; several for a random one).
  std::vector<int> styles;
  int step = 2;
};

class TransitionPreview {
 public:
  static constexpr int kFrameMs = 40;
  static constexpr int kHoldMs = 1500;  // the new picture stays this long before the next run

  TransitionPreview(EventLoop& loop, Window& window);
  ~TransitionPreview();
  TransitionPreview(const TransitionPreview&) = delete;
  TransitionPreview& operator=(const TransitionPreview&) = delete;

  // Bitmaps of another size than the pane's are not shown (the pane has changed since).
  void Play(PreviewFrames frames);
  // The pane goes blank (black).
  void Stop();

  int Width() const { return window_.ClientWidth(); }
  int Height() const { return window_.ClientHeight(); }
  // The pane's size changed: its owner composes the pictures again.
  std::function<void()> OnSizeChanged;

  int Progress() const { return progress_; }
  int Style() const { return style_; }
  std::uint64_t Runs() const { return runs_; }

 private:
  void StartRun();
  void Frame();
  void Paint(const Rect& r);
  void Arm(int delayMs);

  EventLoop& loop_;
  Window& window_;
  PreviewFrames frames_;
  Bitmap screen_;
  int progress_ = 0, style_ = 0;
  std::uint64_t runs_ = 0;
  EventLoop::TimerId timer_ = 0;
};

}  // namespace morvale::studio
