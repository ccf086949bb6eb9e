// Captions and the dialog's title with characters their font lacks: GDI alone draws a box for
// each (the font's missing glyph); the runs draw them in a face that has them, on the same
// baseline, measured as drawn, and leave the text the font has as GDI draws it alone. Under
// wine64 the Latin font is DejaVu Sans and the face with CJK glyphs one of the host's fonts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "backends/win32/Win32.h"

#include "backends/win32/FontFallback.h"
#include "backends/win32/GdiTextRenderer.h"
#include "backends/win32/SettingsDialogResources.h"
#include "backends/win32/Win32SettingsDialog.h"
#include "raster/Raster.h"

namespace morvale {
namespace {

// One value a pixel: the glyphs' coverage, or how far a pixel is from the background.
struct Coverage {
  int width = 0, height = 0;
  std::vector<std::uint8_t> values;
  std::uint8_t At(int x, int y) const { return values[std::size_t(y) * width + x]; }
  friend bool operator==(const Coverage&, const Coverage&) = default;
};

// The inked pixels of columns left to right, cut to their box: the same glyphs drawn at another
// place give the same crop.
Coverage Crop(const Coverage& c, int left, int right) {
  int top = c.height, bottom = 0, first = right, last = left;
  for (int y = 0; y < c.height; ++y)
    for (int x = std::max(left, 0); x < std::min(right, c.width); ++x)
      if (c.At(x, y)) top = std::min(top, y), bottom = std::max(bottom, y + 1), first = std::min(first, x), last = std::max(last, x + 1);
  Coverage crop;
  if (bottom <= top) return crop;
  crop.width = last - first;
  crop.height = bottom - top;
  for (int y = top; y < bottom; ++y)
    for (int x = first; x < last; ++x) crop.values.push_back(c.At(x, y));
  return crop;
}

// The first row with ink in columns left to right.
int InkTop(const Coverage& c, int left, int right) {
  for (int y = 0; y < c.height; ++y)
    for (int x = std::max(left, 0); x < std::min(right, c.width); ++x)
      if (c.At(x, y)) return y;
  return c.height;
}

int Ascent(HFONT font) {
  HDC dc = CreateCompatibleDC(nullptr);
  const HGDIOBJ old = SelectObject(dc, font);
  TEXTMETRICW metrics{};
  GetTextMetricsW(dc, &metrics);
  SelectObject(dc, old);
  DeleteDC(dc);
  return metrics.tmAscent;
}

constexpr int kMargin = 8;  // around the measured box, where no ink may fall

// The caption in white on black through the renderer, with room beyond its measured box.
Coverage Caption(GdiTextRenderer& text, Font font, const std::string& caption) {
  font.color = RGB(255, 255, 255);
  const int width = text.TextWidth(font, caption), height = text.TextHeight(font, caption);
  Bitmap bitmap(width + kMargin, height + kMargin);
  Fill(bitmap, bitmap.Bounds(), 0);
  text.TextOut(bitmap, 0, 0, font, caption);
  Coverage c{bitmap.Width(), bitmap.Height(), {}};
  for (int y = 0; y < c.height; ++y)
    for (int x = 0; x < c.width; ++x) c.values.push_back(bitmap.Row(y)[x * 3]);
  return c;
}

// What paint draws on width x height of background, as each pixel's distance from it.
Coverage Painted(int width, int height, COLORREF background, const std::function<void(HDC)>& paint) {
  HDC dc = CreateCompatibleDC(nullptr);
  BITMAPINFO info{};
  info.bmiHeader = {sizeof(BITMAPINFOHEADER), width, -height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  HBITMAP section = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  const HGDIOBJ oldBitmap = SelectObject(dc, section);
  const RECT all{0, 0, width, height};
  HBRUSH brush = CreateSolidBrush(background);
  FillRect(dc, &all, brush);
  DeleteObject(brush);
  const HGDIOBJ oldFont = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
  paint(dc);
  GdiFlush();
  Coverage c{width, height, {}};
  const auto* pixels = static_cast<const std::uint8_t*>(bits);
  const int want[3] = {GetBValue(background), GetGValue(background), GetRValue(background)};
  for (int i = 0; i < width * height; ++i) {
    int distance = 0;
    for (int k = 0; k < 3; ++k) distance = std::max(distance, std::abs(pixels[i * 4 + k] - want[k]));
    c.values.push_back(std::uint8_t(distance));
  }
  SelectObject(dc, oldFont);
  SelectObject(dc, oldBitmap);
  DeleteObject(section);
  DeleteDC(dc);
  return c;
}

// What GDI alone draws for text in font, in colour on background from the top-left.
Coverage GdiAlone(HFONT font, const std::wstring& text, int width, int height, COLORREF colour = 0xFFFFFF,
                  COLORREF background = 0) {
  return Painted(width, height, background, [&](HDC dc) {
    SelectObject(dc, font);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, colour);
    ExtTextOutW(dc, 0, 0, 0, nullptr, text.c_str(), UINT(text.size()), nullptr);
  });
}

// The caption font as the renderer makes it: points at 96 dots per inch, grey antialiasing.
HFONT CaptionFont(const wchar_t* face, int points, bool bold) {
  return CreateFontW(-MulDiv(points, 96, 72), 0, 0, 0, bold ? FW_BOLD : FW_NORMAL, FALSE, FALSE, FALSE,
                     DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, ANTIALIASED_QUALITY,
                     DEFAULT_PITCH | FF_SWISS, face);
}

std::string Utf8(const std::wstring& wide) {
  std::string out(std::size_t(WideCharToMultiByte(CP_UTF8, 0, wide.c_str(), int(wide.size()), nullptr, 0, nullptr, nullptr)), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.c_str(), int(wide.size()), out.data(), int(out.size()), nullptr, nullptr);
  return out;
}

class GdiCaptionFallback : public testing::Test {
 protected:
  GdiTextRenderer text;
  FontFallback fallback;
};

TEST_F(GdiCaptionFallback, CharactersTheFontLacksAreDrawnInAFaceThatHasThemTheRestAsBefore) {
  const struct {
    std::wstring before, lacking, after;
    bool bold;
  } cases[] = {
      {L"Harbour ", L"\u65E5\u672C", L" lights", false},  // Latin, CJK, Latin
      {L"", L"\u6E2F\u306E\u706F", L" 2024", true},        // starting with CJK and kana, bold
      {L"Tokyo ", L"\u6771\u4EAC", L"", false},             // ending with CJK
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Utf8(c.before + c.lacking + c.after));
    const std::wstring face = fallback.FaceFor(L"DejaVu Sans", c.lacking[0]);
    ASSERT_FALSE(face.empty()) << "no installed face has the glyphs";
    const Font font{"DejaVu Sans", 22, 0, c.bold, false, false, false};
    const std::string whole = Utf8(c.before + c.lacking + c.after);
    const int before = text.TextWidth(font, Utf8(c.before)), lacking = text.TextWidth(font, Utf8(c.lacking));
    const int after = text.TextWidth(font, Utf8(c.after));
    // Measured as drawn: the runs' widths add up, the line is as tall as its tallest run.
    EXPECT_EQ(text.TextWidth(font, whole), before + lacking + after);
    Font inFace = font;
    inFace.name = Utf8(face);
    EXPECT_EQ(lacking, text.TextWidth(inFace, Utf8(c.lacking)));
    EXPECT_GE(text.TextHeight(font, whole), std::max(text.TextHeight(font, "Ag"), text.TextHeight(inFace, Utf8(c.lacking))));

    const Coverage drawn = Caption(text, font, whole);
    const int width = drawn.width - kMargin, height = drawn.height - kMargin;
    EXPECT_EQ(Crop(drawn, width, drawn.width).values.size(), 0u) << "ink right of the measured width";
    const Coverage below{drawn.width, kMargin, {drawn.values.end() - kMargin * drawn.width, drawn.values.end()}};
    EXPECT_EQ(*std::max_element(below.values.begin(), below.values.end()), 0) << "ink below the measured height";

    // The lacking characters are the face's own glyphs, not the font's boxes.
    const Coverage run = Crop(drawn, before, before + lacking);
    ASSERT_FALSE(run.values.empty());
    EXPECT_EQ(run, Crop(Caption(text, inFace, Utf8(c.lacking)), 0, width));
    HFONT latin = CaptionFont(L"DejaVu Sans", 22, c.bold), other = CaptionFont(face.c_str(), 22, c.bold);
    EXPECT_NE(run, Crop(GdiAlone(latin, c.lacking, width + kMargin, height + kMargin), 0, width)) << "boxes";
    // One baseline: each part's ink stands as far above it as in its own font alone, where the
    // baseline is the font's ascent below the top.
    const std::wstring& latinPart = c.before.empty() ? c.after : c.before;
    const int latinLeft = c.before.empty() ? before + lacking : 0, latinRight = c.before.empty() ? width : before;
    EXPECT_EQ(InkTop(drawn, latinLeft, latinRight) - InkTop(drawn, before, before + lacking),
              (InkTop(Caption(text, font, Utf8(latinPart)), 0, width) - Ascent(latin)) -
                  (InkTop(Caption(text, inFace, Utf8(c.lacking)), 0, width) - Ascent(other)));
    DeleteObject(latin);
    DeleteObject(other);
    // The Latin text around them is drawn as the font alone draws it.
    if (!c.before.empty()) {
      EXPECT_EQ(Crop(drawn, 0, before), Crop(Caption(text, font, Utf8(c.before)), 0, width));
    }
    if (!c.after.empty()) {
      EXPECT_EQ(Crop(drawn, before + lacking, width), Crop(Caption(text, font, Utf8(c.after)), 0, width));
    }
  }
}

// A caption its font has whole is GDI's own text in that font: the same size, the same pixels.
TEST_F(GdiCaptionFallback, ACaptionTheFontHasWholeIsGdisOwnText) {
  for (const bool bold : {false, true}) {
    SCOPED_TRACE(bold ? "bold" : "regular");
    const std::wstring caption = L"Evening glow \u2192 Abendr\u00F6te";
    const Font font{"DejaVu Sans", 22, 0, bold, false, false, false};
    HFONT gdiFont = CaptionFont(L"DejaVu Sans", 22, bold);
    HDC dc = CreateCompatibleDC(nullptr);
    const HGDIOBJ old = SelectObject(dc, gdiFont);
    SIZE size{};
    GetTextExtentPoint32W(dc, caption.c_str(), int(caption.size()), &size);
    SelectObject(dc, old);
    DeleteDC(dc);
    EXPECT_EQ(text.TextWidth(font, Utf8(caption)), size.cx);
    EXPECT_EQ(text.TextHeight(font, Utf8(caption)), size.cy);
    EXPECT_EQ(Caption(text, font, Utf8(caption)), GdiAlone(gdiFont, caption, size.cx + kMargin, size.cy + kMargin));
    DeleteObject(gdiFont);
  }
}

BOOL CALLBACK FindName(HWND child, LPARAM found) {
  if (GetDlgCtrlID(child) != IDC_NAME) return TRUE;
  *reinterpret_cast<HWND*>(found) = child;
  return FALSE;
}

// The About page's title, the screen saver's name in bold Verdana, which Wine has not: the
// face Wine gives for it lacks CJK as Verdana does.
TEST(Win32SettingsDialogName, CharactersItsFontLacksAreDrawnInAFaceThatHasThem) {
  Win32SettingsDialog dialog{nullptr};
  const std::wstring latin = L"Harbour ", lacking = L"\u65E5\u672C";
  dialog.SetScreensaverName(Utf8(latin + lacking));
  HWND name = nullptr;
  EnumChildWindows(dialog.Handle(), FindName, reinterpret_cast<LPARAM>(&name));
  ASSERT_NE(name, nullptr);
  wchar_t kept[64] = L"";
  GetWindowTextW(name, kept, 64);
  EXPECT_EQ(std::wstring(kept), latin + lacking) << "the control keeps its text for those who read it";

  RECT area;
  GetClientRect(name, &area);
  const int width = area.right, height = area.bottom;
  const COLORREF face = GetSysColor(COLOR_BTNFACE), ink = GetSysColor(COLOR_BTNTEXT);
  const Coverage painted = Painted(width, height, face, [&](HDC dc) {
    SendMessageW(name, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT);
  });
  HFONT font = reinterpret_cast<HFONT>(SendMessageW(name, WM_GETFONT, 0, 0));
  ASSERT_NE(font, nullptr);
  HDC dc = CreateCompatibleDC(nullptr);
  const HGDIOBJ old = SelectObject(dc, font);
  SIZE latinSize{};
  GetTextExtentPoint32W(dc, latin.c_str(), int(latin.size()), &latinSize);
  SelectObject(dc, old);
  DeleteDC(dc);

  LOGFONTW logFont{};
  GetObjectW(font, sizeof logFont, &logFont);
  FontFallback fallback;
  const std::wstring other = fallback.FaceFor(logFont.lfFaceName, lacking[0]);
  ASSERT_FALSE(other.empty());
  LOGFONTW otherFont = logFont;
  std::fill(std::begin(otherFont.lfFaceName), std::end(otherFont.lfFaceName), L'\0');
  other.copy(otherFont.lfFaceName, LF_FACESIZE - 1);
  otherFont.lfCharSet = DEFAULT_CHARSET;
  HFONT inOther = CreateFontIndirectW(&otherFont);

  const Coverage title = Crop(painted, latinSize.cx, width);
  ASSERT_FALSE(title.values.empty()) << "nothing drawn after the Latin part";
  EXPECT_EQ(title, Crop(GdiAlone(inOther, lacking, width, height, ink, face), 0, width));
  EXPECT_NE(title, Crop(GdiAlone(font, lacking, width, height, ink, face), 0, width)) << "boxes";
  EXPECT_EQ(Crop(painted, 0, latinSize.cx), Crop(GdiAlone(font, latin, width, height, ink, face), 0, width));
  DeleteObject(inOther);
}

}  // namespace
}  // namespace morvale
