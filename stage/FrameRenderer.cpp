#include "stage/FrameRenderer.h"

#include <algorithm>
#include <optional>
#include <utility>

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

// A region style's frame on a screen that holds the last frame: copies back from the old bitmap
// what the last frame changed (`last`) and the coming region (null: none) does not cover, and
// draws the target through the coming region. Where the last frame's region is exact, the screen
// holds the target inside it already: only what the coming region adds is drawn, and the pixels
// the frame changed are returned.
std::optional<Region> RedrawRegionFrame(Bitmap& screen, const Bitmap& oldBitmap,
                                        const Bitmap& target, const Damage& last,
                                        const Region* coming) {
  // (An exact damage without the new picture in it, a pivot's, counts as its rectangle here.)
  const Region* lastRegion = last.HoldsTarget() ? last.Exact() : nullptr;
  if (!lastRegion) {
    if (!coming) {
      CopyRect(screen, last.Bounds(), oldBitmap, last.Bounds());
      return std::nullopt;
    }
    // The last frame's rectangle, but what the coming region covers.
    Region restore;
    Region::Combine(restore, Region::FromRect(last.Bounds()), *coming, Region::Mode::Diff);
    CopyThrough(screen, restore, oldBitmap);
    CopyThrough(screen, *coming, target);
    return std::nullopt;
  }
  if (!coming) {
    CopyThrough(screen, *lastRegion, oldBitmap);
    return *lastRegion;
  }
  // What one frame holds and the other does not; of that, the last frame's part goes back to the
  // old picture and the coming frame's part takes the target.
  Region changed, restore, added;
  Region::Combine(changed, *lastRegion, *coming, Region::Mode::Xor);
  Region::Combine(restore, *lastRegion, *coming, Region::Mode::Diff);
  Region::Combine(added, *coming, *lastRegion, Region::Mode::Diff);
  CopyThrough(screen, restore, oldBitmap);
  CopyThrough(screen, added, target);
  return changed;
}

// How a frame treats the screen it is given before the style's rule runs.
enum class ScreenWork {
  RestoreAll,      // the old bitmap is of another size: drawn whole first
  RestoreDamage,   // what differs from the old bitmap is copied back from it first
  RuleWritesAll,   // a pixel rule writes every pixel, from the old bitmap where the new picture
                   // is not: the screen need not hold the old image first
  FrameCoversAll,  // the last frame of a run and the swap end with the whole new picture
  RegionOnly,      // a region style: only what its region changes is restored and drawn
};

// Whatever a handler draws needs the old image under it, so handlers keep the plain way.
ScreenWork ChooseScreenWork(const StyleEntry* entry, int progress, const Bitmap& oldBitmap,
                            const Bitmap& target, const Bitmap& screen,
                            const FrameOptions& options) {
  if (oldBitmap.Width() != screen.Width() || oldBitmap.Height() != screen.Height())
    return ScreenWork::RestoreAll;
  if (!entry || target.Empty() || options.beforeNewFrame) return ScreenWork::RestoreDamage;
  if (entry->family == StyleFamily::Pixel) return ScreenWork::RuleWritesAll;
  if (progress == 100 ||
      (entry->family == StyleFamily::Instant && !options.customDraw && !options.reverse))
    return ScreenWork::FrameCoversAll;
  if (entry->family == StyleFamily::Region) return ScreenWork::RegionOnly;
  return ScreenWork::RestoreDamage;
}

// Where the screen differs from the old bitmap before this frame: as the caller knows it, or
// all of it.
Damage DamageBeforeFrame(const FrameOptions& options, bool resized, const Bitmap& screen) {
  Damage last{screen.Bounds()};
  if (options.screenDamage && !resized) last = std::move(*options.screenDamage);
  last.ClipTo(screen.Bounds());
  return last;
}

// Where the screen differs from the old bitmap after the frame: what the rules wrote, or
// exactly the region a region style drew or a pixel style took from the target; all of it after
// handlers, whose drawing is not known.
Damage DamageAfterFrame(ScreenWork work, const FrameOptions& options, const FrameState& frame,
                        std::optional<Region> drawnRegion) {
  const Bitmap& screen = frame.screen;
  if (options.beforeNewFrame || options.customDraw || work == ScreenWork::RestoreAll)
    return Damage(screen.Bounds());
  const Rect written = Intersect(frame.written, screen.Bounds());
  // A region style's region holds the new picture; a pixel style's pixels only differ.
  if (drawnRegion && !written.IsEmpty())
    return Damage(std::move(*drawnRegion), work == ScreenWork::RegionOnly);
  return Damage(written);
}

}  // namespace

RenderedFrame RenderTransitionFrame(int style, int progress, int step, const Bitmap& oldBitmap,
                                    const Bitmap& target, Bitmap& screen,
                                    const FrameOptions& options) {
  progress = std::clamp(progress, 0, 100);
  const bool resized = screen.Width() != target.Width() || screen.Height() != target.Height();
  if (resized) screen.SetSize(target.Width(), target.Height());
  const StyleEntry* entry = style >= 0 && style < kStyleCount ? &StyleAt(style) : nullptr;
  const ScreenWork work = ChooseScreenWork(entry, progress, oldBitmap, target, screen, options);
  const Damage last = DamageBeforeFrame(options, resized, screen);
  if (work == ScreenWork::RestoreAll)
    Draw(screen, 0, 0, oldBitmap);
  else if (work == ScreenWork::RestoreDamage)
    CopyRect(screen, last.Bounds(), oldBitmap, last.Bounds());
  // Until the frame is done (a handler may throw) anything may have changed; a number beyond
  // the catalogue leaves the old image.
  Damage* const screenDamage = options.screenDamage;
  if (screenDamage)
    *screenDamage = entry || work == ScreenWork::RestoreAll ? Damage(screen.Bounds()) : Damage{};
  RenderedFrame result;
  result.progress = progress;
  // A number beyond the catalogue draws nothing and raises no frame event.
  if (!entry) {
    result.changed = work == ScreenWork::RestoreAll ? Damage(screen.Bounds()) : last;
    return result;
  }
  if (options.beforeNewFrame) options.beforeNewFrame();

  FrameState frame{.screen = screen, .target = target, .old = oldBitmap, .D = {}, .S = {},
                   .region = {}, .progress = progress, .invalidate = options.invalidate,
                   .base = work == ScreenWork::RuleWritesAll ? &oldBitmap : &screen,
                   .written = {},
                   .screenDiffersFromOld = work == ScreenWork::RuleWritesAll ? &last : nullptr};
  SetFrameQuantities(frame, target.Width(), target.Height(), progress, step);

  result.drawn = true;
  std::optional<Region> drawnRegion;  // what a region or pixel style drew, kept for the next frame
  std::optional<Region> changedExactly;  // what a region style's redraw changed, where known
  // An empty client area has nothing to draw, and its lengths would be meaningless.
  if (!target.Empty()) {
    if (entry->family == StyleFamily::Instant)
      DrawSwap(frame, options);
    else if (entry->rule)
      entry->rule(frame, entry->params);
    if (work == ScreenWork::RegionOnly) {
      // The completion draws the region between 0 and 100 only.
      const bool drawsRegion = frame.region && frame.progress != 0 && frame.progress != 100;
      const Region* coming = drawsRegion ? &*frame.region : nullptr;
      changedExactly = RedrawRegionFrame(screen, oldBitmap, target, last, coming);
      if (coming) frame.written = Union(frame.written, coming->Bounds());
      if (screenDamage && coming) drawnRegion = std::move(frame.region);
    } else {
      CompleteFrame(frame, entry->family);
      // A pixel rule that named what it took from the target leaves the old image elsewhere.
      if (work == ScreenWork::RuleWritesAll && screenDamage && frame.region && frame.progress != 100)
        drawnRegion = std::move(frame.region);
    }
  }
  frame.region.reset();
  if (options.invalidate) options.invalidate(frame.D);
  Damage after = DamageAfterFrame(work, options, frame, std::move(drawnRegion));
  // What the frame changed lies where the screen differed before it or differs now, unless the
  // redraw of a region knows it exactly.
  result.changed = changedExactly ? Damage(std::move(*changedExactly))
                                  : Damage(Union(last.Bounds(), after.Bounds()));
  if (screenDamage) *screenDamage = std::move(after);
  result.progress = frame.progress;
  result.completed = frame.D;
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
