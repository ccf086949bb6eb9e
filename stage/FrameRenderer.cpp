#include "stage/FrameRenderer.h"

#include <algorithm>

#include "platform/Arith.h"
#include "raster/Raster.h"
#include "stage/StyleCatalogue.h"

namespace morvale {

void SetFrameQuantities(FrameState& frame, int width, int height, int progress, int step) {
  frame.W = width;
  frame.H = height;
  frame.P = progress;
  frame.step = step;
  if (width >= height) {
    frame.pw = MulDiv(width, progress, 100);
    frame.ph = MulDiv(frame.pw, height, width);
    frame.Q = MulDiv(width, step, 90);
  } else {
    frame.ph = MulDiv(height, progress, 100);
    frame.pw = MulDiv(frame.ph, width, height);
    frame.Q = MulDiv(height, step, 90);
  }
  frame.a = frame.pw / 2;
  frame.b = frame.ph / 2;
  frame.hw = width / 2;
  frame.hh = height / 2;
  frame.D = frame.S = Rect{0, 0, width, height};
  frame.progress = progress;
}

namespace {

// Style 0. Without a handler the whole new image comes at once and the run ends there; a
// reverse run ends at once on the old image instead of counting down for ever.
void DrawSwap(FrameState& frame, const FrameOptions& options) {
  if (options.customDraw) {
    options.customDraw();
    return;
  }
  if (options.reverse && frame.progress < 100) {
    frame.progress = 0;
    return;
  }
  Draw(frame.screen, 0, 0, frame.target);
  frame.region = Region::FromRect(0, 0, frame.W, frame.H);
  frame.progress = 100;
}

void CompleteFrame(FrameState& frame, StyleFamily family) {
  if (frame.progress == 100) {
    Draw(frame.screen, 0, 0, frame.target);
    return;
  }
  if (frame.progress == 0) return;
  switch (family) {
    case StyleFamily::Instant:
    case StyleFamily::Region:
      if (frame.region) {
        frame.screen.ClipTo(*frame.region);
        Draw(frame.screen, 0, 0, frame.target);
        frame.screen.RemoveClip();
      }
      break;
    case StyleFamily::Rectangle:
      CopyRect(frame.screen, frame.D, frame.target, frame.S);
      break;
    case StyleFamily::Pixel:
      break;
  }
}

}  // namespace

RenderedFrame RenderTransitionFrame(int style, int progress, int step, const Bitmap& oldBitmap,
                                    const Bitmap& target, Bitmap& screen,
                                    const FrameOptions& options) {
  progress = std::clamp(progress, 0, 100);
  if (screen.Width() != target.Width() || screen.Height() != target.Height())
    screen.SetSize(target.Width(), target.Height());
  Draw(screen, 0, 0, oldBitmap);
  RenderedFrame result;
  result.progress = progress;
  // A number beyond the catalogue draws nothing and raises no frame event.
  if (style < 0 || style >= kStyleCount) return result;
  if (options.beforeNewFrame) options.beforeNewFrame();

  FrameState frame{.screen = screen, .target = target, .old = oldBitmap, .D = {}, .S = {},
                   .region = {}, .progress = progress, .invalidate = options.invalidate};
  SetFrameQuantities(frame, target.Width(), target.Height(), progress, step);

  result.drawn = true;
  // An empty client area has nothing to draw, and its lengths would be meaningless.
  if (!target.Empty()) {
    const StyleEntry& entry = StyleAt(style);
    if (entry.family == StyleFamily::Instant)
      DrawSwap(frame, options);
    else if (entry.rule)
      entry.rule(frame, entry.params);
    CompleteFrame(frame, entry.family);
  }
  frame.region.reset();
  if (options.invalidate) options.invalidate(frame.D);
  result.progress = frame.progress;
  result.changed = frame.D;
  return result;
}

}  // namespace morvale
