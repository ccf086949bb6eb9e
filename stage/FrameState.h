#pragma once
// The quantities of one transition frame, handed to a style's frame rule.
#include <functional>
#include <optional>

#include "raster/Bitmap.h"
#include "raster/Raster.h"
#include "raster/Region.h"
#include "stage/Damage.h"

namespace morvale {

struct FrameState {
  Bitmap& screen;        // ScreenBitmap: starts each frame as a copy of OldBitmap, except for a
                         // rule that writes every pixel itself (see base)
  const Bitmap& target;  // TargetBitmap: the composed new image
  const Bitmap& old;     // OldBitmap
  int W = 0, H = 0;      // size of the target
  int P = 0;             // Progress, 0..100
  int pw = 0, ph = 0;    // progress width and height
  int Q = 0;             // snap margin
  int step = 1;          // the control's Step
  int a = 0, b = 0, hw = 0, hh = 0;  // pw/2, ph/2, W/2, H/2
  Rect D, S;             // destination on screen, source on target; start as (0, 0, W, H)
  std::optional<Region> region;  // the frame region of a region style, if one was made
  int progress = 0;      // Progress as the rule leaves it (style 0 sets 100)
  std::function<void(const Rect&)> invalidate;  // InvalidateArea
  // The picture under the frame for a rule that writes every pixel of the screen (the pixel
  // family): the screen itself once it holds the old image, or the old bitmap when the renderer
  // left the screen as the last frame left it.
  const Bitmap* base = nullptr;  // null: the screen
  Rect written;          // what the rules wrote on the screen so far (a bounding rectangle)
  // With base the old bitmap: where the screen may differ from it before the rule (null:
  // anywhere). A rule may put the old image back only there. A pixel rule that names the pixels
  // it took from the target in `region` has the screen differ from the old image only there.
  const Damage* screenDiffersFromOld = nullptr;

  const Bitmap& Base() const { return base ? *base : screen; }

  // Notes that r of the screen was written, and invalidates it.
  void Wrote(const Rect& r) {
    written = Union(written, r);
    if (invalidate) invalidate(r);
  }

  // A piece but the last: copies S of the target onto D of the screen now and invalidates D.
  void CopyPiece() {
    CopyRect(screen, D, target, S);
    Wrote(D);
  }
};

}  // namespace morvale
