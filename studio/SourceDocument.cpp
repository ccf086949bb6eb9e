/*
 * Keeps a source as a list of lines, each tagged with its lower-cased section and key, so lookups
 * ignore case while each line's own text stays as written. Get, Set, Remove and Keys scan these
 * lines. Append chooses where new keys go. Text joins the lines back with the line ending the
 * input used.
 */
#include "studio/SourceDocument.h"

#include <algorithm>
#include <stdexcept>

#include "platform/IniFile.h"

namespace morvale::studio {

namespace {

// Only ASCII letters are lowered; other bytes, such as UTF-8 sequences, are left unchanged.
std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  return out;
}

// A line counts as a comment only when its first non-blank character is ';'. Blank lines do not
// count.
bool IsComment(std::string_view line) {
  const std::size_t first = line.find_first_not_of(" \t");
  return first != std::string_view::npos && line[first] == ';';
}

}  // namespace

SourceDocument::SourceDocument(std::string_view text) {
  // A UTF-8 byte order mark is dropped, and Text does not write it back.
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  // A single CR LF anywhere makes the whole output use CR LF.
  crlf_ = text.find("\r\n") != std::string_view::npos;
  std::string section;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view raw = text.substr(0, end);
    // A trailing CR is cut from each line. The rest of the line is kept exactly as written.
    if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
    const ProfileLine line = SplitProfileLine(raw);
    if (line.kind == ProfileLine::Header) section = Lower(line.name);
    // Lines before any header belong to section "".
    lines_.push_back({std::string(raw), section, line.kind == ProfileLine::Pair ? Lower(line.name) : std::string(),
                      line.kind == ProfileLine::Header});
    // A final newline ends the loop without adding an empty line, so text ending in "\n" comes
    // back the same from Text.
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
}

std::optional<std::string> SourceDocument::Get(std::string_view section, std::string_view key) const {
  const std::string s = Lower(section), k = Lower(key);
  // The first matching line wins, and later duplicates are ignored.
  for (const Line& line : lines_)
    if (line.section == s && line.key == k) return ProfileValueAsRead(SplitProfileLine(line.text).value);
  return std::nullopt;
}

void SourceDocument::Set(std::string_view section, std::string_view key, std::string_view value) {
  // Input is checked before anything changes. A key may also hold no '='.
  if (value.find_first_of("\r\n") != std::string_view::npos || key.find_first_of("=\r\n") != std::string_view::npos)
    throw std::invalid_argument("a source value holds no line break");
  const std::string s = Lower(section), k = Lower(key);
  for (Line& line : lines_)
    if (line.section == s && line.key == k) {
      // The line is rebuilt as its existing name, '=' and the formatted value.
      line.text = std::string(SplitProfileLine(line.text).name) + "=" + FormatProfileValue(value);
      return;
    }
  Append(section, {{std::string(key), std::string(value)}});
}

void SourceDocument::Append(std::string_view section, const std::vector<std::pair<std::string, std::string>>& keys) {
  for (const auto& [key, value] : keys)
    if (value.find_first_of("\r\n") != std::string::npos || key.find_first_of("=\r\n") != std::string::npos)
      throw std::invalid_argument("a source value holds no line break");
  const std::string s = Lower(section);
  // After the section's last key (its comments and blank lines before the next header stay
  // with what follows them).
  std::size_t at = lines_.size(), header = lines_.size();
  // at moves past each key line and past the first header. For "[A]", "x=1", a comment, a blank
  // line, then "[B]", the keys go right after x=1, so the comment stays above [B].
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    if (lines_[i].section != s) continue;
    // Only the section's first header is remembered. Keys under a repeated header later on still
    // move at to the later block.
    if (lines_[i].header && header == lines_.size()) header = i;
    if (!lines_[i].key.empty() || (lines_[i].header && i == header)) at = i + 1;
  }
  if (header == lines_.size()) {
    // A blank line separates a new section from the text before it, unless the last line is
    // already blank.
    if (!lines_.empty() && !lines_.back().text.empty()) lines_.push_back({"", lines_.back().section, "", false});
    lines_.push_back({"[" + std::string(section) + "]", s, "", true});
    at = lines_.size();
  }
  std::vector<Line> added;
  for (const auto& [key, value] : keys) added.push_back({key + "=" + FormatProfileValue(value), s, Lower(key), false});
  lines_.insert(lines_.begin() + std::ptrdiff_t(at), added.begin(), added.end());
}

void SourceDocument::Remove(std::string_view section, std::string_view key) {
  const std::string s = Lower(section), k = Lower(key);
  std::vector<bool> gone(lines_.size(), false);
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    if (lines_[i].section != s || lines_[i].key != k) continue;
    gone[i] = true;
    // Walks up over the run of comment lines directly above the key. A blank line or any other
    // line stops it.
    for (std::size_t c = i; c > 0 && IsComment(lines_[c - 1].text); --c) gone[c - 1] = true;
  }
  std::size_t i = 0;
  // i counts the lines as they are visited, pairing each line with its flag in gone.
  std::erase_if(lines_, [&](const Line&) { return gone[i++]; });
}

std::vector<std::string> SourceDocument::Keys(std::string_view section) const {
  const std::string s = Lower(section);
  std::vector<std::string> keys;
  for (const Line& line : lines_)
    if (line.section == s && !line.key.empty()) keys.emplace_back(SplitProfileLine(line.text).name);
  return keys;
}

std::string SourceDocument::Text() const {
  std::string out;
  const char* eol = crlf_ ? "\r\n" : "\n";
  for (const Line& line : lines_) out.append(line.text).append(eol);
  return out;
}

}  // namespace morvale::studio
