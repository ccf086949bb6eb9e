#pragma once
// Styles that work on the pixels of the screen bitmap themselves: the fade and the pivots.
#include <vector>

#include "raster/Bitmap.h"
#include "raster/Geometry.h"
#include "raster/PixelFormat.h"
#include "stage/StyleCatalogue.h"

namespace morvale {

// Every byte of screen := (screen byte * (100 - P) + P * target byte) / 100, truncated.
// P is held to 0..100. Touches only pixels inside both bitmaps.
void FadeBlend(Bitmap& screen, const Bitmap& target, int P);
// The same with base in the place of the screen's own bytes: screen := the blend of base and
// target, for the pixels inside all three (base may be screen itself).
void FadeBlend(Bitmap& screen, const Bitmap& base, const Bitmap& target, int P);
// The same blend of base and target written as display words, for the pixels inside all three.
void FadeBlendOnDisplay(const XrgbPixels& display, const Bitmap& base, const Bitmap& target,
                        int P);

// Screen pixel (x, y) takes target pixel (sx, sy), the point turned by `angle` radians around
// (CX, CY), rounded half to even; pixels whose source lies outside the target keep their value.
// Touches only pixels inside both bitmaps.
void PivotCopy(Bitmap& screen, const Bitmap& target, int CX, int CY, double angle);
// The same with the pixels whose source lies outside the target taken from base (which may be
// screen itself), for the pixels inside all three.
void PivotCopy(Bitmap& screen, const Bitmap& base, const Bitmap& target, int CX, int CY,
               double angle);

// The turn on a screen that may hold anything: writes only the pixels whose source lies inside
// the target and gives them in runs (rectangles, a row or more each, top to bottom). False, with
// nothing written, for a turn outside the first quarter (a negative sine or cosine).
bool PivotTurnedPixels(Bitmap& screen, const Bitmap& target, int CX, int CY, double angle,
                       std::vector<Rect>& runs);

// The same turn written as display words, for the pixels inside all three, with the pixels whose
// source lies outside the target taken from base.
void PivotOnDisplay(const XrgbPixels& display, const Bitmap& base, const Bitmap& target, int CX,
                    int CY, double angle);

// The parameters of the pivot rows: the corner the pivot lies at.
constexpr StyleParams PivotAt(Edge x, Edge y) { return {int(x), int(y), 0, 0}; }

// Frame rules of the catalogue.
void FadeRule(FrameState& frame, const StyleParams& params);
void FadeOnDisplayRule(const XrgbPixels& display, const Bitmap& old, const Bitmap& target, int P,
                       const StyleParams& params);
// params: PivotAt(x, y). The pivot lies one pixel outside that corner; the picture turns a
// quarter at P = 0 and none at P = 100.
void PivotRule(FrameState& frame, const StyleParams& params);
void PivotOnDisplayRule(const XrgbPixels& display, const Bitmap& old, const Bitmap& target, int P,
                        const StyleParams& params);

}  // namespace morvale
