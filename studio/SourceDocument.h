#pragma once
// A morvale-pack source held line by line for editing: a value set replaces the key's line in
// place, a new key goes at the end of its section, and every other line (comments, keys the
// Studio does not know, blank lines) stays as the person or `morvale-pack new` wrote it.
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace morvale::studio {

class SourceDocument {
 public:
  explicit SourceDocument(std::string_view text = {});

  // The first value of the key in the section, as a profile read gives it.
  std::optional<std::string> Get(std::string_view section, std::string_view key) const;
  // Replaces the key's first value, keeping its spelling; a new key goes after the section's
  // last key, a new section at the end. Throws std::invalid_argument for a value holding a
  // line break, which would add a line of its own.
  void Set(std::string_view section, std::string_view key, std::string_view value);
  // Adds keys at the end of the section (made as Set makes it) without looking for them first:
  // the caller knows they are new. A thousand pictures' keys go in at once.
  void Append(std::string_view section, const std::vector<std::pair<std::string, std::string>>& keys);
  // Removes every line of the key in the section, with the comment lines right above each,
  // which speak of it.
  void Remove(std::string_view section, std::string_view key);
  // The keys of a section in file order, as written.
  std::vector<std::string> Keys(std::string_view section) const;

  // CR LF line ends when the text read had them, else LF.
  std::string Text() const;

 private:
  struct Line {
    std::string text;
    std::string section;  // lower-case name of the section the line is in ("" before any)
    std::string key;      // lower-case key of a pair line, else ""
    bool header = false;
  };
  std::vector<Line> lines_;
  bool crlf_ = false;
};

}  // namespace morvale::studio
