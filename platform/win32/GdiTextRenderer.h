#pragma once
// Caption text through GDI: the package's font names are Windows fonts. The glyphs are drawn
// in grey antialiasing as a coverage mask and blended onto the bitmap like every backend's.
#include "platform/win32/Win32.h"

#include <string>

#include "platform/Text.h"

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
  // Selects font into the measuring DC (made once per distinct font) and returns the text's
  // extent there.
  SIZE Extent(const Font& font, const std::wstring& text);
  HFONT FontHandle(const Font& font);

  HDC dc_;
  HFONT font_ = nullptr;
  Font current_;
};

}  // namespace morvale
