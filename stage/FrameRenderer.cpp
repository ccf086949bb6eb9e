#include "stage/FrameRenderer.h"

#include <algorithm>

#include "platform/Arith.h"
#include "raster/ClipSpans.h"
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
  // The completion step of the full progress draws the whole new picture.
  frame.region = Region::FromRect(0, 0, frame.W, frame.H);
  frame.progress = 100;
}

// The area a copy onto d writes: d itself, or for a mirrored d (negative extent) the columns
// and rows it runs over.
Rect DestinationArea(const Rect& d) {
  return Rect{std::min(d.left, d.right + 1), std::min(d.top, d.bottom + 1),
              std::max(d.right, d.left + 1), std::max(d.bottom, d.top + 1)};
}

// Also notes in frame.written what it writes (without invalidating: the renderer invalidates D).
void CompleteFrame(FrameState& frame, StyleFamily family) {
  if (frame.progress == 100) {
    Draw(frame.screen, 0, 0, frame.target);
    frame.written = frame.screen.Bounds();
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
        frame.written = Union(frame.written, frame.region->Bounds());
      }
      break;
    case StyleFamily::Rectangle:
      CopyRect(frame.screen, frame.D, frame.target, frame.S);
      if (frame.D.Width() != 0 && frame.D.Height() != 0)
        frame.written = Union(frame.written, DestinationArea(frame.D));
      break;
    case StyleFamily::Pixel:
      frame.written = frame.screen.Bounds();
      break;
  }
}

// Copies `from` onto the screen through clip.
void CopyThrough(Bitmap& screen, const Region& clip, const Bitmap& from) {
  if (clip.Empty()) return;
  const Rect area = Intersect(clip.Bounds(), screen.Bounds());
  screen.ClipTo(clip);
  CopyRect(screen, area, from, area);
  screen.RemoveClip();
}

// A region style's frame on a screen that holds the last frame: copies back from the old bitmap
// what the last frame changed (`last`) and the coming region (null: none) does not cover, and
// draws the target through the coming region. Where the last frame's region is known, the screen
// holds the target inside it already: only what the coming region adds is drawn, and the pixels
// the frame changed are returned.
std::optional<Region> RedrawRegionFrame(Bitmap& screen, const Bitmap& oldBitmap,
                                        const Bitmap& target, const ChangedArea& last,
                                        const Region* coming) {
  if (!last.region) {
    if (!coming) {
      CopyRect(screen, last.bounds, oldBitmap, last.bounds);
      return std::nullopt;
    }
    // The last frame's rectangle, but what the coming region covers.
    Region restore = Region::FromRect(last.bounds), covered;
    Region::Combine(covered, restore, *coming, Region::Mode::Intersect);
    Region::Combine(restore, restore, covered, Region::Mode::Xor);
    CopyThrough(screen, restore, oldBitmap);
    CopyThrough(screen, *coming, target);
    return std::nullopt;
  }
  if (!coming) {
    CopyThrough(screen, *last.region, oldBitmap);
    return *last.region;
  }
  // What one frame holds and the other does not; of that, the last frame's part goes back to the
  // old picture and the coming frame's part takes the target.
  Region changed, restore, added;
  Region::Combine(changed, *last.region, *coming, Region::Mode::Xor);
  Region::Combine(restore, changed, *last.region, Region::Mode::Intersect);
  Region::Combine(added, changed, *coming, Region::Mode::Intersect);
  CopyThrough(screen, restore, oldBitmap);
  CopyThrough(screen, added, target);
  return changed;
}

}  // namespace

RenderedFrame RenderTransitionFrame(int style, int progress, int step, const Bitmap& oldBitmap,
                                    const Bitmap& target, Bitmap& screen,
                                    const FrameOptions& options) {
  progress = std::clamp(progress, 0, 100);
  bool resized = false;
  if (screen.Width() != target.Width() || screen.Height() != target.Height()) {
    screen.SetSize(target.Width(), target.Height());
    resized = true;
  }
  const bool sameSizes = oldBitmap.Width() == screen.Width() && oldBitmap.Height() == screen.Height();
  const bool known = options.screenChanged != nullptr;
  const StyleEntry* entry = style >= 0 && style < kStyleCount ? &StyleAt(style) : nullptr;
  // A pixel rule writes every pixel, from the old bitmap where the new picture is not: the
  // screen need not hold the old image first, unless a handler is to draw on it.
  const bool ruleWritesAll = entry && entry->family == StyleFamily::Pixel && sameSizes &&
                             !options.beforeNewFrame && !target.Empty();
  // The last frame of a run and the swap end with the whole new picture on the screen.
  const bool frameCoversAll =
      entry && !target.Empty() && !options.beforeNewFrame &&
      (progress == 100 ||
       (entry->family == StyleFamily::Instant && !options.customDraw && !options.reverse));
  // What the last frame changed, where the screen holds it; otherwise the whole screen.
  ChangedArea last;
  if (known && !resized) last = std::move(*options.screenChanged);
  else last.Set(screen.Bounds());
  last.bounds = Intersect(last.bounds, screen.Bounds());
  // A region style without handlers writes nothing but its region: what the last frame changed
  // is restored once the region is known, and only where the new region does not cover it.
  const bool regionOnly = entry && entry->family == StyleFamily::Region && sameSizes &&
                          !frameCoversAll && !options.beforeNewFrame && !target.Empty();
  if (!sameSizes) {
    Draw(screen, 0, 0, oldBitmap);
  } else if (!ruleWritesAll && !frameCoversAll && !regionOnly) {
    // Outside the area the last frame changed, the screen holds the old image already.
    CopyRect(screen, last.bounds, oldBitmap, last.bounds);
  }
  // Until the frame is done (a handler may throw) anything may have changed.
  if (known) options.screenChanged->Set(entry || !sameSizes ? screen.Bounds() : Rect{});
  RenderedFrame result;
  result.progress = progress;
  // A number beyond the catalogue draws nothing and raises no frame event.
  if (!entry) return result;
  if (options.beforeNewFrame) options.beforeNewFrame();

  FrameState frame{.screen = screen, .target = target, .old = oldBitmap, .D = {}, .S = {},
                   .region = {}, .progress = progress, .invalidate = options.invalidate,
                   .base = ruleWritesAll ? &oldBitmap : &screen, .written = {}};
  SetFrameQuantities(frame, target.Width(), target.Height(), progress, step);

  result.drawn = true;
  std::optional<Region> drawnRegion;  // what a region style drew, kept for the next frame
  // An empty client area has nothing to draw, and its lengths would be meaningless.
  if (!target.Empty()) {
    if (entry->family == StyleFamily::Instant)
      DrawSwap(frame, options);
    else if (entry->rule)
      entry->rule(frame, entry->params);
    if (regionOnly) {
      // The completion draws the region between 0 and 100 only.
      const bool drawsRegion = frame.region && frame.progress != 0 && frame.progress != 100;
      const Region* coming = drawsRegion ? &*frame.region : nullptr;
      result.touched = RedrawRegionFrame(screen, oldBitmap, target, last, coming);
      if (coming) frame.written = Union(frame.written, coming->Bounds());
      if (known && coming) drawnRegion = std::move(frame.region);
    } else {
      CompleteFrame(frame, entry->family);
    }
  }
  frame.region.reset();
  if (options.invalidate) options.invalidate(frame.D);
  if (known) {
    // What handlers draw is not known: the whole screen then counts as changed.
    const bool handlers = options.beforeNewFrame || options.customDraw;
    options.screenChanged->Set(handlers || !sameSizes ? screen.Bounds()
                                                      : Intersect(frame.written, screen.Bounds()));
    if (drawnRegion && !options.screenChanged->bounds.IsEmpty())
      options.screenChanged->region = std::move(drawnRegion);
  }
  result.progress = frame.progress;
  result.changed = frame.D;
  return result;
}

bool CanRenderOnDisplay(int style, const Bitmap& oldBitmap, const Bitmap& target,
                        const XrgbPixels& display) {
  if (style < 0 || style >= kStyleCount || !StyleAt(style).displayRule || target.Empty())
    return false;
  return oldBitmap.Width() == target.Width() && oldBitmap.Height() == target.Height() &&
         display.width == target.Width() && display.height == target.Height();
}

void RenderFrameOnDisplay(int style, int progress, const Bitmap& oldBitmap, const Bitmap& target,
                          const XrgbPixels& display) {
  const StyleEntry& entry = StyleAt(style);
  entry.displayRule(display, oldBitmap, target, std::clamp(progress, 0, 100), entry.params);
}

}  // namespace morvale
