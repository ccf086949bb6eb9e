// The slide stage's frames: preparing a transition, rendering the frame for a progress, and
// painting the window from the last frame.
#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "raster/Raster.h"
#include "stage/FrameRenderer.h"
#include "stage/ScopedFlag.h"
#include "stage/ScreenInvariant.h"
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
  if (!ScreenLagsDisplay_) return;
  const DisplayedFrame frame = std::move(*ScreenLagsDisplay_);
  ScreenLagsDisplay_.reset();
  RenderTransitionFrame(frame.style, frame.progress, frame.step, *frame.old, *frame.target,
                        ScreenBitmap_, FrameOptions{});
}

void TCustomSlideStage::CatchUpBuffer() const {
  BringScreenUpToDate();
  if (BufferLagsScreen_.Empty()) return;
  const Rect area = BufferLagsScreen_.Bounds();
  // Taking over all of the screen, the buffer differs from the old picture where the screen
  // does; taking over part, somewhere in the bounds of where either did.
  if (!BufferLagsScreen_.IsExact() && area == BufferBitmap_.Bounds() &&
      BufferBitmap_.Width() == ScreenBitmap_.Width() && BufferBitmap_.Height() == ScreenBitmap_.Height()) {
    BufferDiffersFromOld_ = ScreenDiffersFromOld_;
  } else {
    BufferDiffersFromOld_.Add(ScreenDiffersFromOld_);
    BufferDiffersFromOld_.Widen();
  }
  if (const Region* exact = BufferLagsScreen_.Exact()) BufferBitmap_.ClipTo(*exact);
  CopyRect(BufferBitmap_, area, ScreenBitmap_, area);
  BufferBitmap_.RemoveClip();
  BufferLagsScreen_.Clear();
}

bool TCustomSlideStage::BeforeScreenChanges() {
  BringScreenUpToDate();
  // The whole screen is on show and the buffer lags behind it all: the screen's bitmap becomes
  // the buffer, and the frame about to be rendered starts from the buffer's old bitmap, with
  // what the buffer was known to differ from the old picture by. Otherwise, and when a region
  // frame's screen is worth keeping for the next frame to build on, the buffer catches up with a
  // copy (of just the pixels the last frame changed, where they are known).
  if (BufferLagsScreen_.Bounds() == ScreenBitmap_.Bounds() && !BufferLagsScreen_.IsExact() &&
      !ScreenDiffersFromOld_.HoldsTarget() && BufferBitmap_.Width() == ScreenBitmap_.Width() &&
      BufferBitmap_.Height() == ScreenBitmap_.Height()) {
    std::swap(BufferBitmap_, ScreenBitmap_);
    BufferLagsScreen_.Clear();
    std::swap(ScreenDiffersFromOld_, BufferDiffersFromOld_);
    return true;
  }
  CatchUpBuffer();
  return false;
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
  // The screen holds the last frame shown, not the old picture of this run; the buffer of the
  // same size is the old picture.
  ScreenDiffersFromOld_ = Damage(ScreenBitmap_.Bounds());
  BufferDiffersFromOld_ = BufferBitmap_.Width() == width && BufferBitmap_.Height() == height
                              ? Damage{}
                              : Damage(BufferBitmap_.Bounds());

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
  // The screen is about to change: the pixels the last frame changed no longer tell what the
  // window lacks.
  WindowUnpainted_.Widen();
  if (DrawFrameOnDisplay(old, target)) {
    CheckStageInvariants("a frame on the display");
    return;
  }
  // After a trade the screen held an earlier frame than the window shows, which differs from
  // the old picture where the buffer does now: the frame changes the window there too.
  const Rect windowDiffered = BeforeScreenChanges() ? BufferDiffersFromOld_.Bounds() : Rect{};
  // Whether the window shows all the stage asked it to show: then a frame that names the pixels
  // it changed has only those taken over by its paint.
  const bool windowUpToDate = WindowUnpainted_.Empty() && !Painting_;
  // Handlers draw where they like, and only what the frame invalidates is painted.
  const bool handlersDraw = OnBeforeNewFrame || OnCustomDraw || OnAfterNewFrame;

  // The frame's invalidations are held until it is done: only what it changed needs painting.
  Rect invalid;
  const Rect differedBefore = Union(ScreenDiffersFromOld_.Bounds(), windowDiffered);
  FrameOptions options;
  options.invalidate = [&invalid](const Rect& r) { invalid = Union(invalid, r); };
  if (OnBeforeNewFrame)
    options.beforeNewFrame = [&] { OnBeforeNewFrame(*this, *target, ScreenBitmap_); };
  if (OnCustomDraw) options.customDraw = [&] { OnCustomDraw(*this, *target, ScreenBitmap_); };
  options.reverse = Reverse_;
  options.screenDamage = &ScreenDiffersFromOld_;

  const int progress = Progress_;
  RenderedFrame frame;
  try {
    // A paint a handler brings about shows the screen as it stands; the damages are whole again
    // only when the frame is done.
    ScopedFlag inFrame(InFrame_);
    frame = RenderTransitionFrame(Style_, progress, Step_, *old, *target, ScreenBitmap_, options);
    frame.changed.Add(windowDiffered);
    if (frame.drawn) {
      if (frame.progress != progress) Progress_ = frame.progress;  // the swap ends its run
      if (OnAfterNewFrame) {
        // The handler may draw anywhere.
        ScreenDiffersFromOld_ = Damage(ScreenBitmap_.Bounds());
        frame.changed.Add(ScreenBitmap_.Bounds());
        OnAfterNewFrame(*this, *target, ScreenBitmap_);
      }
    }
  } catch (...) {
    // Anything may have changed where the screen differed from the old picture before or now.
    InvalidateArea(Intersect(invalid, Union(differedBefore, ScreenDiffersFromOld_.Bounds())));
    throw;
  }
  if (frame.drawn) {
    InvalidateFrame(invalid, std::move(frame.changed), windowUpToDate, handlersDraw);
    if (!Painting_) window_.Update();
  } else {
    // A style beyond the catalogue put the old picture back on the screen and asks for no
    // paint: the window keeps the last frame there.
    WindowUnpainted_.Add(frame.changed.Bounds());
  }
  CheckStageInvariants("a frame");
}

void TCustomSlideStage::InvalidateFrame(const Rect& invalid, Damage changed, bool windowUpToDate,
                                        bool handlersDrew) {
  const Rect client{0, 0, window_.ClientWidth(), window_.ClientHeight()};
  // What handlers drew beyond what the frame invalidated is not painted: the window keeps its
  // pixels there. (A style's own frame invalidates all it changes.)
  const Rect changedOnClient = Intersect(changed.Bounds(), client);
  const bool beyondInvalid = handlersDrew && Union(changedOnClient, invalid) != invalid;
  if (changed.IsExact() && windowUpToDate) {
    // The window's paint of these pixels takes over just them.
    changed.ClipTo(Intersect(Intersect(invalid, ScreenBitmap_.Bounds()), client));
    InvalidateArea(changed.Bounds());
    if (!WindowUnpainted_.Empty()) WindowUnpainted_ = std::move(changed);
  } else {
    InvalidateArea(Intersect(invalid, changed.Bounds()));
  }
  if (beyondInvalid) WindowUnpainted_.Add(changedOnClient);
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
  ScreenLagsDisplay_ = DisplayedFrame{Style_, Progress_, Step_, old, target};
  BufferLagsScreen_ = Damage(old->Bounds());
  ScreenDiffersFromOld_ = Damage(old->Bounds());
  BufferDiffersFromOld_ = Damage(old->Bounds());
  if (BufferBitmap_.Width() != old->Width() || BufferBitmap_.Height() != old->Height())
    BufferBitmap_.SetSize(old->Width(), old->Height());
  window_.ShowDisplayPixels(old->Bounds());
  return true;
}

void TCustomSlideStage::InvalidateArea(const Rect& r) {
  if (Destroying_) return;
  window_.Invalidate(r);
  WindowUnpainted_.Add(Intersect(r, Rect{0, 0, window_.ClientWidth(), window_.ClientHeight()}));
}

void TCustomSlideStage::Paint(const Rect& r) {
  BringScreenUpToDate();
  const int width = window_.ClientWidth(), height = window_.ClientHeight();
  const Rect client{0, 0, width, height};
  // Asked for before the window became smaller, part of the area may lie outside it: no paint
  // will ever come there.
  WindowUnpainted_.ClipTo(client);
  // A paint of just the pixels the last frame changed exactly, with nothing else asked for,
  // takes over only those.
  const bool coversUnpainted = Union(WindowUnpainted_.Bounds(), r) == r;
  Damage painted{Intersect(r, client)};
  if (coversUnpainted && WindowUnpainted_.IsExact() && WindowUnpainted_.Bounds() == r)
    painted = std::move(WindowUnpainted_);
  if (coversUnpainted)
    WindowUnpainted_.Clear();
  else
    WindowUnpainted_.Widen();
  // The buffer already holds what earlier paints showed: while the sizes stay as they are,
  // only the area being painted changes, so a frame costs no copy of the whole screen.
  if (BufferBitmap_.Width() == width && BufferBitmap_.Height() == height &&
      ScreenBitmap_.Width() == width && ScreenBitmap_.Height() == height) {
    // The screen is shown as it stands; the buffer takes the area over later (CatchUpBuffer).
    BufferLagsScreen_.Add(painted);
    if (const Region* exact = painted.Exact())
      window_.PresentChanged(ScreenBitmap_, r, *exact);
    else
      window_.Present(ScreenBitmap_, r);
    return;
  }
  CatchUpBuffer();
  BufferBitmap_.SetSize(width, height);
  BufferDiffersFromOld_ = Damage(BufferBitmap_.Bounds());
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

void TCustomSlideStage::CheckStageInvariants(const char* after) const {
  if constexpr (kCheckStageInvariants) {
    // While the screen lags the display nothing is claimed for it, and the buffer lags it all;
    // in the middle of a frame the damages are not yet whole.
    if (ScreenLagsDisplay_ || InFrame_) return;
    std::optional<std::string> fault;
    if (OldBitmap_ && TargetBitmap_)
      fault = FindScreenFault(ScreenBitmap_, *OldBitmap_, *TargetBitmap_, ScreenDiffersFromOld_);
    if (!fault && OldBitmap_ && TargetBitmap_)
      fault = FindScreenFault(BufferBitmap_, *OldBitmap_, *TargetBitmap_, BufferDiffersFromOld_, "the buffer");
    if (!fault) fault = FindBufferFault(BufferBitmap_, ScreenBitmap_, BufferLagsScreen_, WindowUnpainted_);
    if (!fault) return;
    std::fprintf(stderr, "stage: after %s of style %d at %d, %s\n", after, int(Style_), Progress_,
                 fault->c_str());
    std::abort();
  }
}

void TCustomSlideStage::WMPaint(const Rect& r) {
  if (Painting_ || std::this_thread::get_id() != uiThread_) return;
  {
    ScopedFlag painting(Painting_);
    Paint(r);
  }
  CheckStageInvariants("a paint");
}

void TCustomSlideStage::WMSize() {
  if (Picture_.HasGraphic() && !ScreenBitmap_.Empty() && !Painting_) RequestRepaint();
}

}  // namespace morvale
