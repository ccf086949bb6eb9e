#include "settingform/ReadmeText.h"

namespace morvale {

std::vector<std::string> SplitReadmeLines(std::string_view text) {
  std::vector<std::string> lines;
  std::string line;
  bool open = false;  // a line has begun since the last line end
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '\r' || c == '\n') {
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      lines.push_back(std::move(line));
      line.clear();
      open = false;
      continue;
    }
    line.push_back(c == '\0' ? ' ' : c);
    open = true;
  }
  if (open) lines.push_back(std::move(line));
  return lines;
}

}  // namespace morvale
