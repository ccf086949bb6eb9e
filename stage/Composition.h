#pragma once
// The new image of a transition: the fill colour, the background picture, the picture placed
// and fitted, and its caption. Composed once per transition, never per frame.
#include <cstdint>
#include <optional>
#include <string>

#include "raster/Bitmap.h"
#include "raster/Picture.h"
#include "platform/Text.h"

namespace morvale {

enum TBackgroundMode : std::uint8_t { bmNone, bmTiled, bmStretched, bmCentered };

struct CompositionSettings {
  TColor color = 0xFFFFFF;
  const Picture* picture = nullptr;
  const Picture* background = nullptr;
  TBackgroundMode bgMode = bmTiled;
  bool center = true;
  bool stretch = false;
  bool stretchFine = false;
  bool clearOldImage = false;  // the background alone: no picture, no caption
  bool showCaption = false;
  bool showCaptionShadow = false;
  std::string caption;
  Font captionFont;
  int captionPosition = 0;  // 0..5 the corners and middles, 6 free at (captionX, captionY)
  int captionX = 0;
  int captionY = 0;
};

// The largest rectangle of image's aspect ratio that fits in frame, centred in it. An image
// without width or height gives an empty rectangle.
Rect FitRect(const Rect& image, const Rect& frame);

// Covers r with unscaled copies of the graphic, from r's top-left corner.
void TileGraphic(Bitmap& canvas, const Rect& r, const Picture& graphic);

// Top-left corner of a caption T pixels wide in a font of S points on a W x H client.
Point CaptionOrigin(int code, int W, int H, int T, int S, int captionX, int captionY);

// Where the unscaled picture goes: at (0, 0), or centred on the client (overhanging a larger
// client on both sides).
Rect PlacePicture(int pictureWidth, int pictureHeight, int clientWidth, int clientHeight,
                  bool center);

// Composes the new image into target, which has the client's size. Gives the picture's
// placement (PictureRect), or nothing when no picture was placed (ClearOldImage).
std::optional<Rect> ComposeTarget(Bitmap& target, const CompositionSettings& settings,
                                  TextRenderer* text);

// Draws the caption with its optional shadow, one pixel right and down, in black.
void DrawCaption(Bitmap& target, const CompositionSettings& settings, TextRenderer& text);

}  // namespace morvale
