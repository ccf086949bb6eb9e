#pragma once
// One transition frame, drawn without a control: the old image, the frame quantities, the
// style's rule and the completion step of its family. The slide stage's RenderFrame calls it
// and adds its events; the tools, the style tests and the benchmarks call it directly.
#include <functional>

#include "raster/Bitmap.h"
#include "raster/PixelFormat.h"
#include "stage/Damage.h"
#include "stage/FrameState.h"

namespace morvale {

// What the control hooks into a frame; every member is optional.
struct FrameOptions {
  std::function<void(const Rect&)> invalidate;  // InvalidateArea of a changed area
  std::function<void()> beforeNewFrame;         // the old image is on the screen, nothing else yet
  std::function<void()> customDraw;             // style 0: draws the frame instead of the swap
  bool reverse = false;                         // the run counts down from 100 to 0
  // For a caller that renders the frames of a run into the same screen against the same old and
  // target bitmaps: where the screen differs from the old bitmap (see the screen's damage in
  // stage/SlideStage.h). The frame restores only that (a region style only what its region does
  // not cover, and draws only what its region adds) and leaves here where the screen now
  // differs. Null: the whole screen is restored from the old bitmap first.
  Damage* screenDamage = nullptr;
};

struct RenderedFrame {
  bool drawn = false;  // false for a style number above 127: nothing drawn, nothing invalidated
  int progress = 0;    // the progress as the frame leaves it (the swap ends its run at once)
  Rect completed;      // the area the completion step invalidated (D)
  // The pixels of the screen this frame may have changed: exact where the frame knows them (a
  // region style's frame after one whose region is known), else a rectangle.
  Damage changed;
};

// Fills W, H, P, pw, ph, Q, a, b, hw, hh, D and S of a frame; the lengths follow the longer side
// (a square counts as wide).
void SetFrameQuantities(FrameState& frame, int width, int height, int progress, int step);

// Renders the frame of `style` for `progress` (0..100) onto `screen`, which becomes the size of
// `target`. `oldBitmap` is the display the transition started from.
RenderedFrame RenderTransitionFrame(int style, int progress, int step, const Bitmap& oldBitmap,
                                    const Bitmap& target, Bitmap& screen,
                                    const FrameOptions& options);

// Whether `style` can render its frames on display pixels: a pixel style with a display rule,
// the old and target bitmaps and the display all of one size.
bool CanRenderOnDisplay(int style, const Bitmap& oldBitmap, const Bitmap& target,
                        const XrgbPixels& display);
// Writes the frame of `style` for `progress` on the display, pixel for pixel the screen
// RenderTransitionFrame would leave with no handlers (checked by CanRenderOnDisplay first).
void RenderFrameOnDisplay(int style, int progress, const Bitmap& oldBitmap, const Bitmap& target,
                          const XrgbPixels& display);

inline RenderedFrame RenderTransitionFrame(
    int style, int progress, int step, const Bitmap& oldBitmap, const Bitmap& target,
    Bitmap& screen, const std::function<void(const Rect&)>& invalidate = {}) {
  FrameOptions options;
  options.invalidate = invalidate;
  return RenderTransitionFrame(style, progress, step, oldBitmap, target, screen, options);
}

}  // namespace morvale
