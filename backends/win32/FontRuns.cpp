#include "backends/win32/FontRuns.h"

#include <algorithm>
#include <cstring>

namespace morvale {
namespace {

bool IsSurrogate(wchar_t c) { return c >= 0xD800 && c <= 0xDFFF; }

}  // namespace

FontRuns::~FontRuns() { DropFallbackFonts(); }

void FontRuns::DropFallbackFonts() {
  for (const auto& [face, font] : fallbackFonts_) DeleteObject(font);
  fallbackFonts_.clear();
}

HFONT FontRuns::FallbackFont(const std::wstring& face) {
  auto found = fallbackFonts_.find(face);
  if (found != fallbackFonts_.end()) return found->second;
  LOGFONTW other = primary_;
  std::fill(std::begin(other.lfFaceName), std::end(other.lfFaceName), L'\0');
  face.copy(other.lfFaceName, LF_FACESIZE - 1);
  other.lfCharSet = DEFAULT_CHARSET;
  HFONT made = CreateFontIndirectW(&other);
  if (made) fallbackFonts_.emplace(face, made);
  return made;
}

RunLayout FontRuns::LayOut(HDC dc, HFONT font, const std::wstring& text) {
  RunLayout layout;
  LOGFONTW wanted{};
  GetObjectW(font, sizeof wanted, &wanted);
  if (std::memcmp(&wanted, &primary_, sizeof wanted) != 0) {
    DropFallbackFonts();
    primary_ = wanted;
  }
  const HGDIOBJ old = SelectObject(dc, font);

  // The characters the font has no glyph for (GDI would draw its box) go to a face that has them.
  // A surrogate pair stays in the font: the glyph calls take no pairs.
  std::vector<WORD> glyphs(text.size(), 0);
  const bool known = !text.empty() && GetGlyphIndicesW(dc, text.c_str(), int(text.size()), glyphs.data(),
                                                       GGI_MARK_NONEXISTING_GLYPHS) != GDI_ERROR;
  for (std::size_t i = 0; i < text.size(); ++i) {
    HFONT runFont = font;
    if (known && glyphs[i] == 0xFFFF && !IsSurrogate(text[i])) {
      const std::wstring& face = fallback_.FaceFor(primary_.lfFaceName, text[i]);
      if (!face.empty())
        if (HFONT other = FallbackFont(face)) runFont = other;
    }
    if (layout.runs.empty() || layout.runs.back().font != runFont) layout.runs.push_back({runFont, i, 0});
    ++layout.runs.back().length;
  }

  if (layout.runs.size() == 1 && layout.runs[0].font == font) {
    GetTextExtentPoint32W(dc, text.c_str(), int(text.size()), &layout.size);
  } else if (!layout.runs.empty()) {
    // One baseline: each run lowered by as much as the tallest ascent passes its own. The
    // text's own font counts even where none of its characters are left, so that a line is
    // never shorter than the font's.
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    int ascent = metrics.tmAscent, descent = metrics.tmDescent;
    std::vector<int> ascents;
    for (FontRun& run : layout.runs) {
      SelectObject(dc, run.font);
      GetTextMetricsW(dc, &metrics);
      ascents.push_back(metrics.tmAscent);
      ascent = std::max<int>(ascent, metrics.tmAscent);
      descent = std::max<int>(descent, metrics.tmDescent);
      SIZE extent{0, 0};
      GetTextExtentPoint32W(dc, text.c_str() + run.begin, int(run.length), &extent);
      run.x = layout.size.cx;
      layout.size.cx += extent.cx;
    }
    for (std::size_t i = 0; i < layout.runs.size(); ++i) layout.runs[i].y = ascent - ascents[i];
    layout.size.cy = ascent + descent;
  }
  SelectObject(dc, old);
  return layout;
}

void FontRuns::Draw(HDC dc, int x, int y, const std::wstring& text, const RunLayout& layout) {
  if (layout.runs.empty()) return;
  const HGDIOBJ old = SelectObject(dc, layout.runs[0].font);
  for (const FontRun& run : layout.runs) {
    SelectObject(dc, run.font);
    ExtTextOutW(dc, x + run.x, y + run.y, 0, nullptr, text.c_str() + run.begin, UINT(run.length), nullptr);
  }
  SelectObject(dc, old);
}

}  // namespace morvale
