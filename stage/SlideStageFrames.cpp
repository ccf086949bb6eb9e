// The slide stage's frames: preparing a transition, rendering the frame for a progress, and
// painting the window from the last frame.
#include <algorithm>

#include "raster/Raster.h"
#include "stage/FrameRenderer.h"
#include "stage/ScopedFlag.h"
#include "stage/SlideStage.h"

namespace morvale {

namespace {

// The bitmap kept from the last run when no frame still uses it: same size, no new memory and no
// page faults for it; otherwise a new one.
std::shared_ptr<Bitmap> Reuse(std::shared_ptr<Bitmap>& kept, int width, int height) {
  std::shared_ptr<Bitmap> bitmap = kept.use_count() == 1 ? std::move(kept) : std::make_shared<Bitmap>();
  kept.reset();
  bitmap->SetSize(width, height);
  return bitmap;
}

}  // namespace

void TCustomSlideStage::BringScreenUpToDate() const {
  if (!ScreenLags_) return;
  const DisplayedFrame frame = std::move(*ScreenLags_);
  ScreenLags_.reset();
  RenderTransitionFrame(frame.style, frame.progress, frame.step, *frame.old, *frame.target,
                        ScreenBitmap_, FrameOptions{});
}

void TCustomSlideStage::CatchUpBuffer() const {
  BringScreenUpToDate();
  if (BufferBehind_.IsEmpty()) return;
  if (BufferBehindOnly_) BufferBitmap_.ClipTo(*BufferBehindOnly_);
  CopyRect(BufferBitmap_, BufferBehind_, ScreenBitmap_, BufferBehind_);
  BufferBitmap_.RemoveClip();
  BufferBehind_ = Rect{};
  BufferBehindOnly_.reset();
}

void TCustomSlideStage::BeforeScreenChanges() {
  BringScreenUpToDate();
  // The whole screen is on show and the buffer lags behind it all: the screen's bitmap becomes
  // the buffer, and the frame about to be rendered starts from the buffer's old bitmap, all of
  // which counts as changed. Otherwise, and when a region frame's screen is worth keeping for
  // the next frame to build on, the buffer catches up with a copy (of just the pixels the last
  // frame changed, where they are known).
  if (BufferBehind_ == ScreenBitmap_.Bounds() && !BufferBehindOnly_ && !ScreenChanged_.region &&
      BufferBitmap_.Width() == ScreenBitmap_.Width() &&
      BufferBitmap_.Height() == ScreenBitmap_.Height()) {
    std::swap(BufferBitmap_, ScreenBitmap_);
    BufferBehind_ = Rect{};
    ScreenChanged_.Set(ScreenBitmap_.Bounds());
    return;
  }
  CatchUpBuffer();
}

void TCustomSlideStage::PrepareTransition() {
  const int width = window_.ClientWidth(), height = window_.ClientHeight();
  CatchUpBuffer();

  // The display as the window last showed it; what was never painted shows the colour.
  auto old = Reuse(OldBitmap_, width, height);
  if (BufferBitmap_.Width() < width || BufferBitmap_.Height() < height) Fill(*old, old->Bounds(), Color_);
  Draw(*old, 0, 0, BufferBitmap_);
  if (ScreenBitmap_.Width() != width || ScreenBitmap_.Height() != height) {
    ScreenBitmap_.SetSize(width, height);
    Draw(ScreenBitmap_, 0, 0, *old);
  }
  OldBitmap_ = std::move(old);
  // The screen holds the last frame shown, not the old picture of this run.
  ScreenChanged_.Set(ScreenBitmap_.Bounds());

  auto target = Reuse(TargetBitmap_, width, height);
  if (auto placed = ComposeTarget(*target, Composition(), text_)) PictureRect_ = *placed;
  TargetBitmap_ = std::move(target);

  SetProgress(StartValue());
}

void TCustomSlideStage::SetProgress(int v) {
  v = std::clamp(v, 0, 100);
  if (!Busy_ || v == Progress_) return;
  if (v < Progress_ && !Painting_)
    InvalidateArea(Rect{0, 0, ScreenBitmap_.Width(), ScreenBitmap_.Height()});
  Progress_ = v;
  RenderFrame();
  if (!Destroying_ && OnProgress) OnProgress(*this);
}

void TCustomSlideStage::RenderFrame() {
  // Held for the whole frame: a handler of this frame may end the run and release them.
  const std::shared_ptr<Bitmap> old = OldBitmap_, target = TargetBitmap_;
  if (!old || !target) return;
  PaintOnly_.reset();
  if (DrawFrameOnDisplay(old, target)) return;
  BeforeScreenChanges();
  // Whether the window shows all the stage asked it to show: then a frame that names the pixels
  // it changed has only those taken over by its paint.
  const bool windowUpToDate = Unpainted_.IsEmpty() && !Painting_;

  // The frame's invalidations are held until it is done. Only what differs from the frame on the
  // window needs painting, and that lies where one frame or the other differs from the old
  // picture (a region style invalidates the whole window every frame).
  Rect invalid;
  const Rect changedBefore = ScreenChanged_.bounds;
  auto invalidateChanged = [&] {
    InvalidateArea(Intersect(invalid, Union(changedBefore, ScreenChanged_.bounds)));
  };
  FrameOptions options;
  options.invalidate = [&invalid](const Rect& r) { invalid = Union(invalid, r); };
  if (OnBeforeNewFrame)
    options.beforeNewFrame = [&] { OnBeforeNewFrame(*this, *target, ScreenBitmap_); };
  if (OnCustomDraw) options.customDraw = [&] { OnCustomDraw(*this, *target, ScreenBitmap_); };
  options.reverse = Reverse_;
  options.screenChanged = &ScreenChanged_;

  const int progress = Progress_;
  RenderedFrame frame;
  try {
    frame = RenderTransitionFrame(Style_, progress, Step_, *old, *target, ScreenBitmap_, options);
    if (frame.drawn) {
      if (frame.progress != progress) Progress_ = frame.progress;  // the swap ends its run
      if (OnAfterNewFrame) {
        ScreenChanged_.Set(ScreenBitmap_.Bounds());  // the handler may draw anywhere
        OnAfterNewFrame(*this, *target, ScreenBitmap_);
      }
    }
  } catch (...) {
    invalidateChanged();
    throw;
  }
  if (!frame.drawn) return;
  if (frame.touched && windowUpToDate && !OnAfterNewFrame) {
    PaintOnlyArea_ = Intersect(Intersect(invalid, frame.touched->Bounds()), ScreenBitmap_.Bounds());
    InvalidateArea(PaintOnlyArea_);
    PaintOnly_ = std::move(frame.touched);
  } else {
    invalidateChanged();
  }
  if (!Painting_) window_.Update();
}

bool TCustomSlideStage::DrawFrameOnDisplay(const std::shared_ptr<Bitmap>& old,
                                           const std::shared_ptr<Bitmap>& target) {
  // Handlers draw on the screen bitmap, and a paint under way presents it.
  if (Painting_ || Destroying_ || OnBeforeNewFrame || OnCustomDraw || OnAfterNewFrame ||
      Style_ >= kStyleCount || !StyleAt(Style_).displayRule)
    return false;
  const std::optional<XrgbPixels> display = window_.OpenDisplayPixels();
  if (!display || !CanRenderOnDisplay(Style_, *old, *target, *display)) return false;
  RenderFrameOnDisplay(Style_, Progress_, *old, *target, *display);
  // The display is ahead of the screen bitmap everywhere, and the buffer, the display's size
  // as painting would leave it, behind both.
  ScreenLags_ = DisplayedFrame{Style_, Progress_, Step_, old, target};
  BufferBehind_ = old->Bounds();
  BufferBehindOnly_.reset();
  ScreenChanged_.Set(old->Bounds());
  if (BufferBitmap_.Width() != old->Width() || BufferBitmap_.Height() != old->Height())
    BufferBitmap_.SetSize(old->Width(), old->Height());
  window_.ShowDisplayPixels(old->Bounds());
  return true;
}

void TCustomSlideStage::InvalidateArea(const Rect& r) {
  if (Destroying_) return;
  window_.Invalidate(r);
  Unpainted_ =
      Union(Unpainted_, Intersect(r, Rect{0, 0, window_.ClientWidth(), window_.ClientHeight()}));
}

void TCustomSlideStage::Paint(const Rect& r) {
  BringScreenUpToDate();
  // A paint of just the last frame's area, with nothing else asked for, takes over only the
  // pixels that frame changed.
  const std::optional<Region> changedOnly =
      PaintOnly_ && r == PaintOnlyArea_ ? std::move(PaintOnly_) : std::nullopt;
  PaintOnly_.reset();
  const int width = window_.ClientWidth(), height = window_.ClientHeight();
  // Asked for before the window became smaller, part of the area may lie outside it: no paint
  // will ever come there.
  Unpainted_ = Intersect(Unpainted_, Rect{0, 0, width, height});
  if (Union(Unpainted_, r) == r) Unpainted_ = Rect{};
  // The buffer already holds what earlier paints showed: while the sizes stay as they are,
  // only the area being painted changes, so a frame costs no copy of the whole screen.
  if (BufferBitmap_.Width() == width && BufferBitmap_.Height() == height &&
      ScreenBitmap_.Width() == width && ScreenBitmap_.Height() == height) {
    // The screen is shown as it stands; the buffer takes the area over when the screen is
    // about to change or the buffer is wanted (CatchUpBuffer), so a frame is copied at most once.
    // A frame changes the screen only where it says, and the buffer caught up before it: after
    // the first such paint the buffer lags in those pixels only.
    if (!changedOnly)
      BufferBehindOnly_.reset();
    else if (BufferBehind_.IsEmpty())
      BufferBehindOnly_ = *changedOnly;
    else if (BufferBehindOnly_)
      Region::Combine(*BufferBehindOnly_, *BufferBehindOnly_, *changedOnly, Region::Mode::Union);
    BufferBehind_ = Union(BufferBehind_, Intersect(r, Rect{0, 0, width, height}));
    if (changedOnly)
      window_.PresentChanged(ScreenBitmap_, r, *changedOnly);
    else
      window_.Present(ScreenBitmap_, r);
    return;
  }
  CatchUpBuffer();
  BufferBitmap_.SetSize(width, height);
  if (ScreenBitmap_.Empty()) {
    Fill(BufferBitmap_, BufferBitmap_.Bounds(), Color_);
  } else {
    // A client that grew since the last transition shows the colour beyond the last frame.
    if (ScreenBitmap_.Width() < width)
      Fill(BufferBitmap_, Rect{ScreenBitmap_.Width(), 0, width, height}, Color_);
    if (ScreenBitmap_.Height() < height)
      Fill(BufferBitmap_, Rect{0, ScreenBitmap_.Height(), width, height}, Color_);
    Draw(BufferBitmap_, 0, 0, ScreenBitmap_);
  }
  window_.Present(BufferBitmap_, r);
}

void TCustomSlideStage::WMPaint(const Rect& r) {
  if (Painting_ || std::this_thread::get_id() != uiThread_) return;
  ScopedFlag painting(Painting_);
  Paint(r);
}

void TCustomSlideStage::WMSize() {
  if (Picture_.HasGraphic() && !ScreenBitmap_.Empty() && !Painting_) RequestRepaint();
}

}  // namespace morvale
