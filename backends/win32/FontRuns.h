#pragma once
// A line of text in runs of fonts, so that GDI draws no boxes: the font the text is meant in
// wherever it has the glyphs, and where it has not a face that has them (FontFallback), at the
// same size and style. Measuring and drawing both go by the runs, every run on one baseline.
// A text the font has whole is one run, measured and drawn exactly as GDI does it alone.
#include "backends/win32/Win32.h"

#include <cstddef>
#include <map>
#include <string>
#include <vector>

#include "backends/win32/FontFallback.h"

namespace morvale {

struct FontRun {
  HFONT font = nullptr;
  std::size_t begin = 0, length = 0;  // in UTF-16 units of the text
  int x = 0, y = 0;                   // the run's top-left from the line's
};

struct RunLayout {
  std::vector<FontRun> runs;
  SIZE size{0, 0};  // of the whole line: the runs' advances, the tallest ascent and descent
};

class FontRuns {
 public:
  FontRuns() = default;
  ~FontRuns();
  FontRuns(const FontRuns&) = delete;
  FontRuns& operator=(const FontRuns&) = delete;

  // The runs of text in font (the caller's, which it keeps), measured in dc, whose selected
  // font is left as it was. The runs' fonts live until the next layout in another font.
  RunLayout LayOut(HDC dc, HFONT font, const std::wstring& text);
  // Draws text as laid out with the line's top-left at (x, y), in dc's text colour and
  // background mode; dc's selected font is left as it was.
  static void Draw(HDC dc, int x, int y, const std::wstring& text, const RunLayout& layout);

 private:
  // The caption font's size and style in another face, made once for each face.
  HFONT FallbackFont(const std::wstring& face);
  void DropFallbackFonts();

  FontFallback fallback_;
  LOGFONTW primary_{};  // the font the fallback fonts are made for
  std::map<std::wstring, HFONT> fallbackFonts_;
};

}  // namespace morvale
