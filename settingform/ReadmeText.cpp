#include "settingform/ReadmeText.h"

#include <algorithm>

namespace morvale {

const char* const kReadmeCutNotice = "(The readme is longer than 1 MB; the rest is not shown.)";

namespace {

bool IsUtf8Continuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// The length of a UTF-8 character that starts with lead; 0 for a byte that starts none.
std::size_t Utf8Length(unsigned char lead) {
  if (lead < 0x80) return 1;
  if ((lead & 0xE0) == 0xC0) return 2;
  if ((lead & 0xF0) == 0xE0) return 3;
  if ((lead & 0xF8) == 0xF0) return 4;
  return 0;
}

// The text without a UTF-8 character that the cut at its end left incomplete. Text in a
// Western code page may lose up to three characters at the end, which a cut text can spare.
std::string_view WithoutSplitCharacter(std::string_view text) {
  std::size_t lead = text.size();
  while (lead > 0 && text.size() - lead < 4 && IsUtf8Continuation(static_cast<unsigned char>(text[lead - 1]))) --lead;
  if (lead == 0) return text;
  --lead;
  const std::size_t length = Utf8Length(static_cast<unsigned char>(text[lead]));
  return length > text.size() - lead ? text.substr(0, lead) : text;
}

// The lines again, each longer one broken into pieces of at most kReadmeLongestLine bytes: after
// the piece's last blank, or where it has none, before a UTF-8 character the length would split.
std::vector<std::string> WithLongLinesBroken(std::vector<std::string> lines) {
  if (std::none_of(lines.begin(), lines.end(), [](const std::string& l) { return l.size() > kReadmeLongestLine; }))
    return lines;
  std::vector<std::string> broken;
  for (const std::string& whole : lines) {
    std::string_view line = whole;
    while (line.size() > kReadmeLongestLine) {
      std::string_view piece = line.substr(0, kReadmeLongestLine);
      const std::size_t blank = piece.find_last_of(" \t");
      if (blank != std::string_view::npos && blank > 0)
        piece = piece.substr(0, blank + 1);
      else if (const std::string_view complete = WithoutSplitCharacter(piece); !complete.empty())
        piece = complete;
      broken.emplace_back(piece);
      line.remove_prefix(piece.size());
    }
    broken.emplace_back(line);
  }
  return broken;
}

}  // namespace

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

std::vector<std::string> ReadmeLinesToShow(std::string_view text, std::int64_t storedSize) {
  if (storedSize <= std::int64_t(kReadmeShownLimit))
    return WithLongLinesBroken(SplitReadmeLines(text.substr(0, std::size_t(storedSize))));
  std::vector<std::string> lines =
      WithLongLinesBroken(SplitReadmeLines(WithoutSplitCharacter(text.substr(0, kReadmeShownLimit))));
  lines.emplace_back();
  lines.emplace_back(kReadmeCutNotice);
  return lines;
}

}  // namespace morvale
