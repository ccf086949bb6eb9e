#pragma once
// A text renderer for the stage tests: every character is `charWidth` pixels wide, and each
// TextOut is recorded and marks its origin pixel in the font colour.
#include <string>
#include <vector>

#include "platform/Text.h"

namespace morvale::testing {

class RecordingTextRenderer : public TextRenderer {
 public:
  struct Call {
    int x, y;
    Font font;
    std::string text;
  };
  explicit RecordingTextRenderer(int charWidth = 6) : charWidth_(charWidth) {}

  int TextWidth(const Font&, const std::string& text) override {
    return charWidth_ * int(text.size());
  }
  int TextHeight(const Font& font, const std::string&) override { return font.size; }
  void TextOut(Bitmap& dest, int x, int y, const Font& font, const std::string& text) override {
    calls.push_back({x, y, font, text});
    if (x >= 0 && y >= 0 && x < dest.Width() && y < dest.Height()) {
      std::uint8_t* p = dest.Row(y) + 3 * x;
      p[0] = BlueOf(font.color);
      p[1] = GreenOf(font.color);
      p[2] = RedOf(font.color);
    }
  }

  std::vector<Call> calls;

 private:
  int charWidth_;
};

}  // namespace morvale::testing
