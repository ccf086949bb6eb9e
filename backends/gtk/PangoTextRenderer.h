#pragma once
// Caption text through Pango and cairo: fontconfig finds the family, falling back to a sans
// family when the named one (say "Verdana" or "MS Sans Serif") is not installed.
#include <pango/pango.h>

#include <string>

#include "platform/Text.h"

namespace morvale {

class PangoTextRenderer : public TextRenderer {
 public:
  // Sizes in points at dotsPerInch: 96, the screens captions were chosen on, unless the display
  // is denser (a HiDPI screen set to 192, say, draws every caption twice as large).
  explicit PangoTextRenderer(double dotsPerInch = 96.0);
  ~PangoTextRenderer() override;
  PangoTextRenderer(const PangoTextRenderer&) = delete;
  PangoTextRenderer& operator=(const PangoTextRenderer&) = delete;

  int TextWidth(const Font& font, const std::string& text) override;
  int TextHeight(const Font& font, const std::string& text) override;
  void TextOut(Bitmap& dest, int x, int y, const Font& font, const std::string& text) override;

 private:
  PangoLayout* NewLayout(const Font& font, const std::string& text) const;

  PangoFontMap* fontMap_ = nullptr;
  PangoContext* context_ = nullptr;
};

}  // namespace morvale
