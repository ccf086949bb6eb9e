#include "backends/gtk/PangoTextRenderer.h"

#include <cairo.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "raster/CoverageBlend.h"

namespace morvale {

namespace {

// Caption sizes were chosen on 96 dots-per-inch screens.
constexpr double kDotsPerInch = 96.0;
constexpr int kDefaultPoints = 8;

struct GObjectUnref {
  void operator()(gpointer p) const { g_object_unref(p); }
};
template <class T>
using GPtr = std::unique_ptr<T, GObjectUnref>;

// Captions come from profile files that may be in a Windows code page rather than UTF-8.
std::string AsUtf8(const std::string& text) {
  if (g_utf8_validate(text.data(), gssize(text.size()), nullptr)) return text;
  gsize written = 0;
  gchar* converted = g_convert(text.data(), gssize(text.size()), "UTF-8", "WINDOWS-1252", nullptr, &written, nullptr);
  if (!converted) converted = g_convert(text.data(), gssize(text.size()), "UTF-8", "ISO-8859-1", nullptr, &written, nullptr);
  if (!converted) return {};
  std::string out(converted, written);
  g_free(converted);
  return out;
}

}  // namespace

PangoTextRenderer::PangoTextRenderer(double dotsPerInch) {
  fontMap_ = pango_cairo_font_map_new();
  context_ = pango_font_map_create_context(fontMap_);
  pango_cairo_context_set_resolution(context_, dotsPerInch > 0 ? dotsPerInch : kDotsPerInch);
  // Grey antialiasing and slight hinting: the same pixels whatever the desktop's settings.
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_SLIGHT);
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_ON);
  pango_cairo_context_set_font_options(context_, options);
  cairo_font_options_destroy(options);
}

PangoTextRenderer::~PangoTextRenderer() {
  g_object_unref(context_);
  g_object_unref(fontMap_);
}

PangoLayout* PangoTextRenderer::NewLayout(const Font& font, const std::string& text) const {
  PangoLayout* layout = pango_layout_new(context_);
  PangoFontDescription* desc = pango_font_description_new();
  // The named family first; fontconfig's sans family when it is not installed.
  pango_font_description_set_family(desc, (font.name.empty() ? std::string("Sans") : font.name + ",Sans").c_str());
  const int points = font.size == 0 ? kDefaultPoints : std::min(std::abs(font.size), 1000);
  pango_font_description_set_size(desc, points * PANGO_SCALE);
  pango_font_description_set_weight(desc, font.bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
  pango_font_description_set_style(desc, font.italic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
  pango_layout_set_font_description(layout, desc);
  pango_font_description_free(desc);

  PangoAttrList* attrs = pango_attr_list_new();
  if (font.underline) pango_attr_list_insert(attrs, pango_attr_underline_new(PANGO_UNDERLINE_SINGLE));
  if (font.strikeOut) pango_attr_list_insert(attrs, pango_attr_strikethrough_new(TRUE));
  pango_layout_set_attributes(layout, attrs);
  pango_attr_list_unref(attrs);

  // One line, as a caption is: line breaks do not start new lines.
  pango_layout_set_single_paragraph_mode(layout, TRUE);
  const std::string utf8 = AsUtf8(text);
  pango_layout_set_text(layout, utf8.data(), int(utf8.size()));
  return layout;
}

int PangoTextRenderer::TextWidth(const Font& font, const std::string& text) {
  if (text.empty()) return 0;
  GPtr<PangoLayout> layout(NewLayout(font, text));
  int width = 0, height = 0;
  pango_layout_get_pixel_size(layout.get(), &width, &height);
  return width;
}

int PangoTextRenderer::TextHeight(const Font& font, const std::string& text) {
  // An empty text still has the height of a line.
  GPtr<PangoLayout> layout(NewLayout(font, text.empty() ? std::string(" ") : text));
  int width = 0, height = 0;
  pango_layout_get_pixel_size(layout.get(), &width, &height);
  return height;
}

void PangoTextRenderer::TextOut(Bitmap& dest, int x, int y, const Font& font, const std::string& text) {
  if (text.empty() || dest.Empty()) return;
  GPtr<PangoLayout> layout(NewLayout(font, text));
  PangoRectangle ink, logical;
  pango_layout_get_pixel_extents(layout.get(), &ink, &logical);
  // Italic overhangs and underlines may reach outside the logical box: cover both.
  const int left = std::min(ink.x, logical.x), top = std::min(ink.y, logical.y);
  const int right = std::max(ink.x + ink.width, logical.x + logical.width);
  const int bottom = std::max(ink.y + ink.height, logical.y + logical.height);
  const Rect box{x + left, y + top, x + right, y + bottom};
  const Rect visible = Intersect(box, dest.Bounds());
  if (visible.IsEmpty()) return;

  // Render only the visible part: the coverage mask of the glyphs, then blend the colour in.
  cairo_surface_t* mask = cairo_image_surface_create(CAIRO_FORMAT_A8, visible.Width(), visible.Height());
  cairo_t* cr = cairo_create(mask);
  cairo_move_to(cr, double(x - visible.left), double(y - visible.top));
  pango_cairo_show_layout(cr, layout.get());
  cairo_destroy(cr);
  cairo_surface_flush(mask);
  const unsigned char* coverage = cairo_image_surface_get_data(mask);
  const int maskStride = cairo_image_surface_get_stride(mask);

  BlendCoverage(dest, visible, coverage, std::size_t(maskStride), font.color);
  cairo_surface_destroy(mask);
}

}  // namespace morvale
