#pragma once
// Caption text through GDI: the package's font names are Windows fonts. The glyphs are drawn
// in grey antialiasing as a coverage mask and blended onto the bitmap like every backend's.
// Characters the font lacks come from a face that has them (FontRuns), in measuring as in drawing.
#include "backends/win32/Win32.h"

#include <string>

#include "platform/Text.h"
#include "backends/win32/FontRuns.h"

namespace morvale {

class GdiTextRenderer final : public TextRenderer {
 public:
  GdiTextRenderer();
  ~GdiTextRenderer() override;
  GdiTextRenderer(const GdiTextRenderer&) = delete;
  GdiTextRenderer& operator=(const GdiTextRenderer&) = delete;

  int TextWidth(const Font& font, const std::string& text) override;
  int TextHeight(const Font& font, const std::string& text) override;
  void TextOut(Bitmap& dest, int x, int y, const Font& font, const std::string& text) override;

 private:
  // The text's runs in font, measured in the drawing DC, where font is selected (made once per
  // distinct font).
  RunLayout Layout(const Font& font, const std::wstring& text);
  HFONT FontHandle(const Font& font);

  HDC dc_;
  FontRuns runs_;
  HFONT font_ = nullptr;
  Font current_;
};

}  // namespace morvale
