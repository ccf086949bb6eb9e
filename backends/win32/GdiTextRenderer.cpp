/*
 * Measures and draws caption text with GDI in one memory DC kept for the renderer's life.
 * FontHandle makes an HFONT for a Font, selects it into that DC, and reuses it while the same Font
 * keeps coming. Layout hands that handle to FontRuns, which splits the text into runs of fonts and
 * measures them. TextWidth and TextHeight read the layout's size. TextOut draws the runs white on
 * black into a section the size of the visible part, reads one channel as coverage and blends it
 * onto the bitmap in the font's colour.
 */
#include "backends/win32/GdiTextRenderer.h"

#include <algorithm>
#include <cstdlib>
#include <stdexcept>
#include <vector>

#include "raster/ClipSpans.h"
#include "raster/CoverageBlend.h"
#include "backends/win32/WideText.h"
#include "backends/win32/WindowClass.h"

namespace morvale {
namespace {

// Caption sizes were chosen on 96 dots-per-inch screens.
constexpr int kDotsPerInch = 96;
constexpr int kDefaultPoints = 8;

}  // namespace

GdiTextRenderer::GdiTextRenderer() : dc_(CreateCompatibleDC(nullptr)) {
  if (!dc_) throw std::runtime_error("cannot create a drawing context for captions");
}

GdiTextRenderer::~GdiTextRenderer() {
  DeleteDC(dc_);
  if (font_) DeleteObject(font_);
}

HFONT GdiTextRenderer::FontHandle(const Font& font) {
  if (font_ && font == current_) return font_;
  // A size of 0 means 8 points, and a negative size counts by its magnitude, capped at 1000. For
  // example, 12 points gives -MulDiv(12, 96, 72) = -16, a character height of 16 pixels.
  const int points = font.size == 0 ? kDefaultPoints : std::min(std::abs(font.size), 1000);
  HFONT made = CreateFontW(-MulDiv(points, kDotsPerInch, 72), 0, 0, 0, font.bold ? FW_BOLD : FW_NORMAL,
                           font.italic, font.underline, font.strikeOut, DEFAULT_CHARSET,
                           OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, ANTIALIASED_QUALITY,
                           DEFAULT_PITCH | FF_SWISS, ToWide(font.name).c_str());
  if (!made) throw std::runtime_error("cannot make the caption font \"" + font.name + "\"");
  // The new font is selected before the old one is deleted, so dc_ never holds a deleted font.
  SelectObject(dc_, made);
  if (font_) DeleteObject(font_);
  font_ = made;
  current_ = font;
  return font_;
}

RunLayout GdiTextRenderer::Layout(const Font& font, const std::wstring& text) {
  return runs_.LayOut(dc_, FontHandle(font), text);
}

int GdiTextRenderer::TextWidth(const Font& font, const std::string& text) {
  if (text.empty()) return 0;
  // An empty text is 0 wide without any layout.
  return Layout(font, ProfileTextToWide(text)).size.cx;
}

int GdiTextRenderer::TextHeight(const Font& font, const std::string& text) {
  // An empty text still has the height of a line.
  return Layout(font, text.empty() ? std::wstring(L" ") : ProfileTextToWide(text)).size.cy;
}

void GdiTextRenderer::TextOut(Bitmap& dest, int x, int y, const Font& font, const std::string& text) {
  if (text.empty() || dest.Empty()) return;
  const std::wstring wide = ProfileTextToWide(text);
  const RunLayout layout = Layout(font, wide);
  const SIZE size = layout.size;
  // Italic glyphs lean out past the advance width.
  const int overhang = font.italic ? size.cy / 3 : 0;
  const Rect visible = Intersect(Rect{x, y, x + size.cx + overhang, y + size.cy}, dest.Bounds());
  if (visible.IsEmpty()) return;

  // White glyphs on black in a 32-bit section of the visible part: one channel is the coverage.
  const BITMAPINFO info = TopDownBitmapInfo(visible.Width(), visible.Height(), 32);
  void* bits = nullptr;
  // The section covers only the visible part. Drawing at x - visible.left and y - visible.top
  // moves the line so that its clipped-off part falls outside the section.
  HBITMAP section = CreateDIBSection(dc_, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (!section) throw std::runtime_error("cannot make a bitmap for the caption");
  HGDIOBJ old = SelectObject(dc_, section);
  SetBkMode(dc_, TRANSPARENT);
  SetTextColor(dc_, RGB(255, 255, 255));
  FontRuns::Draw(dc_, x - visible.left, y - visible.top, wide, layout);
  // Drawing that GDI batches must reach the bits before they are read.
  GdiFlush();

  const std::size_t width = std::size_t(visible.Width());
  std::vector<std::uint8_t> mask(width * std::size_t(visible.Height()));
  const auto* pixels = static_cast<const std::uint8_t*>(bits);
  // A 32-bit row has no padding, so pixel i starts at byte i * 4. White glyphs put the same
  // coverage in each colour byte, and byte 1 is taken.
  for (std::size_t i = 0; i < mask.size(); ++i) mask[i] = pixels[i * 4 + 1];
  // The section is deselected before deletion, while the font stays selected.
  SelectObject(dc_, old);
  DeleteObject(section);
  BlendCoverage(dest, visible, mask.data(), width, font.color);
}

}  // namespace morvale
