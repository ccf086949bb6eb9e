/*
 * Builds the new image of a transition and the geometry it needs. ComposeTarget fills the client
 * with the colour, then draws the background, tiled or stretched. It then stretches the picture
 * from its PlacePicture spot into a destination chosen by the stretch flags. Last it draws the
 * caption through DrawCaption, which positions it with CaptionOrigin.
 */
#include "stage/Composition.h"

#include "platform/Arith.h"
#include "raster/Raster.h"

namespace morvale {

Rect FitRect(const Rect& image, const Rect& frame) {
  const int iw = image.Width(), ih = image.Height();
  const int fw = frame.Width(), fh = frame.Height();
  // A zero-sized image gives an empty rectangle at the frame's top-left corner.
  if (iw <= 0 || ih <= 0) return Rect{frame.left, frame.top, frame.left, frame.top};
  int width, height;
  // The smaller of the two scales decides the fit. For an image of 400x300 in an 800x800 frame,
  // 2.67 > 2, so the width is 800 and the height is MulDiv(300, 800, 400) = 600. That gives y =
  // 100 and the rectangle {0, 100, 800, 700}.
  if (double(fh) / ih > double(fw) / iw) {
    width = fw;
    height = MulDiv(ih, fw, iw);
  } else {
    width = MulDiv(iw, fh, ih);
    height = fh;
  }
  const int x = frame.left + (fw - width) / 2;
  const int y = frame.top + (fh - height) / 2;
  return Rect{x, y, x + width, y + height};
}

void TileGraphic(Bitmap& canvas, const Rect& r, const Picture& graphic) {
  if (!graphic.HasGraphic()) return;
  const int gw = graphic.Width(), gh = graphic.Height();
  // One extra row and column cover any remainder. For example, a width of 100 with 30-pixel tiles
  // draws 4 columns, reaching 120.
  const int rows = r.Height() / gh + 1;
  const int columns = r.Width() / gw + 1;
  for (int row = 0; row < rows; ++row)
    for (int column = 0; column < columns; ++column)
      Draw(canvas, r.left + column * gw, r.top + row * gh, graphic);
}

Point CaptionOrigin(int code, int W, int H, int T, int S, int captionX, int captionY) {
  // The font size S stands in for the text height when the bottom row is placed.
  const int top = 8, bottom = H - S - 16;
  const int left = 8, middle = (W - T) / 2, right = W - T - 8;
  switch (code) {
    case 0: return {left, top};
    case 1: return {middle, top};
    case 2: return {right, top};
    case 3: return {left, bottom};
    case 4: return {middle, bottom};
    case 5: return {right, bottom};
    case 6: return {captionX, captionY};
    // A code outside 0..6 goes to x 10. It sits at the top only for -1 and -2, where code / 3 is
    // 0, and at the bottom otherwise.
    default: return {10, code / 3 == 0 ? top : bottom};
  }
}

Rect PlacePicture(int pictureWidth, int pictureHeight, int clientWidth, int clientHeight,
                  bool center) {
  Rect r{0, 0, pictureWidth, pictureHeight};
  if (center) {
    // Negative when the picture is larger. A picture 1000 wide on an 800 client gets dx -100.
    const int dx = (clientWidth - pictureWidth) / 2, dy = (clientHeight - pictureHeight) / 2;
    r = Rect{r.left + dx, r.top + dy, r.right + dx, r.bottom + dy};
  }
  return r;
}

void DrawCaption(Bitmap& target, const CompositionSettings& settings, TextRenderer& text) {
  const Font& font = settings.captionFont;
  const int T = text.TextWidth(font, settings.caption);
  const Point at = CaptionOrigin(settings.captionPosition, target.Width(), target.Height(), T,
                                 font.size, settings.captionX, settings.captionY);
  if (settings.showCaptionShadow) {
    Font shadow = font;
    shadow.color = 0;
    text.TextOut(target, at.x + 1, at.y + 1, shadow, settings.caption);
  }
  text.TextOut(target, at.x, at.y, font, settings.caption);
}

std::optional<Rect> ComposeTarget(Bitmap& target, const CompositionSettings& settings,
                                  TextRenderer* text) {
  const Rect client = target.Bounds();
  const bool withPicture =
      !settings.clearOldImage && settings.picture && settings.picture->HasGraphic();
  std::optional<Rect> pictureRect;
  Rect destination;
  if (withPicture) {
    const Picture& picture = *settings.picture;
    pictureRect = PlacePicture(picture.Width(), picture.Height(), client.Width(),
                               client.Height(), settings.center);
    // Unstretched, the picture keeps its placement; stretched, it fills the client; with
    // stretchFine, it keeps its aspect ratio within the client.
    if (!settings.stretch)
      destination = *pictureRect;
    else if (!settings.stretchFine)
      destination = client;
    else
      destination = FitRect(*pictureRect, client);
  }

  // The fill runs first, so the colour shows wherever the background and picture do not reach;
  // bmNone and bmCentered add no background here.
  Fill(target, client, settings.color);
  if (settings.background && settings.background->HasGraphic()) {
    if (settings.bgMode == bmTiled)
      TileGraphic(target, client, *settings.background);
    else if (settings.bgMode == bmStretched)
      StretchDraw(target, client, *settings.background);
  }
  if (withPicture) {
    StretchDraw(target, destination, *settings.picture);
    if (settings.showCaption && text) DrawCaption(target, settings, *text);
  }
  // Gives the unscaled placement from PlacePicture, not the stretched destination.
  return pictureRect;
}

}  // namespace morvale
