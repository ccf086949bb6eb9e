#pragma once
// Caption text: measure and draw a line of text onto a 24-bit bitmap, without a background.
// The backend (Pango on Linux) implements it.
#include <string>

#include "raster/Bitmap.h"

namespace morvale {

struct Font {
  std::string name = "MS Sans Serif";
  int size = 8;  // points, at 96 dots per inch
  TColor color = 0;
  bool bold = false, italic = false, underline = false, strikeOut = false;
  friend bool operator==(const Font&, const Font&) = default;
};

class TextRenderer {
 public:
  virtual ~TextRenderer() = default;
  virtual int TextWidth(const Font& font, const std::string& text) = 0;
  virtual int TextHeight(const Font& font, const std::string& text) = 0;
  // Blends the text onto dest with its top-left at (x, y), honouring the destination clip.
  virtual void TextOut(Bitmap& dest, int x, int y, const Font& font, const std::string& text) = 0;
};

}  // namespace morvale
