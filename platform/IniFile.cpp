/*
 * Parses and rewrites profile (INI) text. ProfileText walks the text with ForEachLine and
 * SplitProfileLine and builds sections and entries with lower-cased indexes, so lookups ignore
 * case; repeated headers join one section and the first value of a key wins. IniFile keeps one
 * Cache of the parsed text and the file's stamp, and Current parses again only when StampOf
 * reports a different stamp. WriteString reads the raw file, rebuilds it line by line with the new
 * pair, writes a replacement beside the target, swaps it in and then marks the cache stale so the
 * next read parses the new file.
 */
#include "platform/IniFile.h"

#include <stdexcept>

#include "platform/FileSystem.h"

namespace morvale {
namespace {

// '\n' is left out because lines are split on it before any trimming; '\r' is included so a lone
// CR at a line's end trims away.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

// ASCII only and independent of locale: other bytes compare exactly.
char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

std::string LowerName(std::string_view name) {
  std::string lower(name);
  for (char& c : lower) c = Lower(c);
  return lower;
}

// Case-insensitive equality without building lower-case copies; the writer compares raw names from
// the file this way.
bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (Lower(a[i]) != Lower(b[i])) return false;
  return true;
}

bool IsQuote(char c) { return c == '"' || c == '\''; }

std::string ValueAsRead(std::string_view raw) { return ProfileValueAsRead(raw); }

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Accumulates in 64 bits and fails once the value passes 32 bits: "FFFFFFFF" gives the pattern
// read as -1, while "100000000" fails at its ninth digit. Leading zeros are harmless ("000000001"
// is 1).
std::optional<std::int32_t> ParseHex(std::string_view digits) {
  if (digits.empty()) return std::nullopt;
  std::uint64_t value = 0;
  for (char c : digits) {
    int d = HexDigit(c);
    if (d < 0) return std::nullopt;
    value = value * 16 + static_cast<unsigned>(d);
    if (value > 0xFFFFFFFFu) return std::nullopt;
  }
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
}

using Line = ProfileLine;
Line SplitLine(std::string_view line) { return SplitProfileLine(line); }

// Calls fn(line) for each line of text, without its line end.
template <typename Fn>
void ForEachLine(std::string_view text, Fn&& fn) {
  // A final '\n' ends the loop without an empty last call: "a\nb\n" gives "a" and "b", "a\n\nb"
  // gives "a", "" and "b", and empty text gives no call.
  while (!text.empty()) {
    std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    fn(line);
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
}

std::string_view WithoutByteOrderMark(std::string_view text) {
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  return text;
}

// forbidden holds the character that would split this part when read back: "]" closes a header
// early, "=" would end a key.
void CheckWritable(std::string_view what, std::string_view text, std::string_view forbidden) {
  for (char c : text)
    if (c == '\n' || c == '\r' || c == '\0' || forbidden.find(c) != std::string_view::npos)
      throw std::invalid_argument("profile " + std::string(what) + " \"" + std::string(text) +
                                  "\" cannot be written: it holds a line break or a separator");
}

// Reads the whole file; nothing when it cannot be read (missing file: every read gives the
// default). The stamp is taken from the open file, so text and stamp match.
std::optional<std::string> ReadProfileFile(const std::string& path, FileStamp* stamp) {
  // Only std::runtime_error is caught, the type the file service throws for its failures; anything
  // else passes on.
  try {
    const File file = File::OpenForReading(path);
    if (stamp) *stamp = file.Stamp();
    const std::vector<std::uint8_t> bytes = file.ReadAll();
    return std::string(bytes.begin(), bytes.end());
  } catch (const std::runtime_error&) {
    return std::nullopt;
  }
}

}  // namespace

std::string ProfileValueAsRead(std::string_view raw) {
  std::string_view v = Trim(raw);
  // The quotes must be the same character: "'abc\"" keeps both, and a lone quote character stays.
  if (v.size() >= 2 && IsQuote(v.front()) && v.back() == v.front()) v = v.substr(1, v.size() - 2);
  // The cut comes after unquoting, so the quotes do not count toward the limit.
  if (v.size() > kMaxProfileValueLength) v = v.substr(0, kMaxProfileValueLength);
  return std::string(v);
}

ProfileLine SplitProfileLine(std::string_view line) {
  std::string_view t = Trim(line);
  // Text after "]" is ignored, and a "[" line without "]" counts as Other.
  if (t.empty() || t.front() == ';') return {};
  if (t.front() == '[') {
    std::size_t close = t.find(']');
    if (close == std::string_view::npos) return {};
    return {ProfileLine::Header, Trim(t.substr(1, close - 1)), {}};
  }
  // The split is at the first "=", so a value may hold "="; the value is left untrimmed for
  // ProfileValueAsRead.
  std::size_t eq = t.find('=');
  if (eq == std::string_view::npos) return {};
  std::string_view key = Trim(t.substr(0, eq));
  if (key.empty()) return {};
  return {ProfileLine::Pair, key, t.substr(eq + 1)};
}

std::optional<std::int32_t> ParseProfileInteger(std::string_view text) {
  if (text.empty()) return std::nullopt;
  if (text.front() == '$') return ParseHex(text.substr(1));
  // "0x" alone is not hexadecimal; it falls through to the decimal loop and fails at the 'x'.
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X'))
    return ParseHex(text.substr(2));
  bool negative = false;
  if (text.front() == '+' || text.front() == '-') {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  if (text.empty()) return std::nullopt;
  std::int64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
    // 2147483648 is let through so that "-2147483648" parses; a positive 2147483648 is refused
    // below.
    if (value > 2147483648LL) return std::nullopt;
  }
  if (negative) value = -value;
  if (value > 2147483647LL) return std::nullopt;
  return static_cast<std::int32_t>(value);
}

std::string FormatProfileValue(std::string_view value) {
  // Quoting makes the read give value back: " a" is written as "\" a\"", and a read trims the
  // outside and removes the quote pair, leaving " a". A value "\"x\"" becomes "\"\"x\"\"", and one
  // pair is removed on reading.
  bool blankAtEnd = !value.empty() && (IsBlank(value.front()) || IsBlank(value.back()));
  bool wrapped = value.size() >= 2 && IsQuote(value.front()) && value.back() == value.front();
  if (blankAtEnd || wrapped) return "\"" + std::string(value) + "\"";
  return std::string(value);
}

// ---------------------------------------------------------------------------------------------

std::int32_t ProfileReader::ReadInteger(std::string_view section, std::string_view key,
                                        std::int32_t defaultValue) const {
  // An empty default makes a missing key unparsable, so missing and non-numeric values both give
  // defaultValue.
  return ParseProfileInteger(ReadString(section, key, "")).value_or(defaultValue);
}

bool ProfileReader::ReadBool(std::string_view section, std::string_view key,
                             bool defaultValue) const {
  // Any non-zero integer reads as true.
  return ReadInteger(section, key, defaultValue ? 1 : 0) != 0;
}

// ---------------------------------------------------------------------------------------------

ProfileText::ProfileText(std::string_view text) {
  // Pairs before the first header find current null and are dropped.
  Section* current = nullptr;
  int number = 0;
  ForEachLine(WithoutByteOrderMark(text), [&](std::string_view raw) {
    ++number;
    Line line = SplitLine(raw);
    if (line.kind == Line::Header) {
      // A repeated header finds its earlier index and adds nothing. current is taken after
      // push_back, since growing sections_ can move its elements.
      const auto [at, added] = sectionIndex_.emplace(LowerName(line.name), sections_.size());
      if (added) sections_.push_back({std::string(line.name), number, {}, {}});
      current = &sections_[at->second];
    } else if (line.kind == Line::Pair && current) {
      // The first value counts.
      if (current->index.emplace(LowerName(line.name), current->entries.size()).second)
        current->entries.push_back({std::string(line.name), ValueAsRead(line.value), number});
    }
  });
}

int ProfileText::LineOf(std::string_view section, std::string_view key) const {
  const Section* s = Find(section);
  // 0 stands for not found; real line numbers start at 1.
  if (!s) return 0;
  if (key.empty()) return s->line;
  auto it = s->index.find(LowerName(key));
  return it == s->index.end() ? 0 : s->entries[it->second].line;
}

const ProfileText::Section* ProfileText::Find(std::string_view section) const {
  const auto it = sectionIndex_.find(LowerName(section));
  return it == sectionIndex_.end() ? nullptr : &sections_[it->second];
}

std::string ProfileText::ReadString(std::string_view section, std::string_view key,
                                    std::string_view defaultValue) const {
  if (const Section* s = Find(section)) {
    auto it = s->index.find(LowerName(key));
    if (it != s->index.end()) return s->entries[it->second].value;
  }
  return std::string(defaultValue);
}

std::vector<std::string> ProfileText::ReadSections() const {
  std::vector<std::string> names;
  for (const Section& s : sections_) names.push_back(s.name);
  return names;
}

std::vector<std::string> ProfileText::ReadSection(std::string_view section) const {
  std::vector<std::string> keys;
  if (const Section* s = Find(section))
    for (const Entry& e : s->entries) keys.push_back(e.key);
  return keys;
}

// ---------------------------------------------------------------------------------------------

struct IniFile::Cache {
  // The stamp of the text that was parsed, taken from the open file.
  std::optional<FileStamp> stamp;  // nothing: the file was missing or unreadable
  ProfileText text;
  // False until the first read and again after each write.
  bool valid = false;
};

// Made absolute at once, so a later change of the current directory does not move the file.
IniFile::IniFile(std::string path)
    : path_(AbsolutePath(path)), cache_(std::make_unique<Cache>()) {}

IniFile::~IniFile() = default;

const ProfileText& IniFile::Current() const {
  // The cheap check first: a stat per read, a parse only when the file changed.
  if (cache_->valid && cache_->stamp == StampOf(path_)) return cache_->text;

  FileStamp read{};
  std::optional<std::string> text = ReadProfileFile(path_, &read);
  // An unreadable file parses as empty text, so every read gives its default.
  cache_->text = text ? ProfileText(*text) : ProfileText();
  cache_->stamp = text ? std::optional<FileStamp>(read) : std::nullopt;
  cache_->valid = true;
  return cache_->text;
}

std::string IniFile::ReadString(std::string_view section, std::string_view key,
                                std::string_view defaultValue) const {
  return Current().ReadString(section, key, defaultValue);
}

std::vector<std::string> IniFile::ReadSections() const { return Current().ReadSections(); }

std::vector<std::string> IniFile::ReadSection(std::string_view section) const {
  return Current().ReadSection(section);
}

void IniFile::WriteString(std::string_view section, std::string_view key, std::string_view value) {
  CheckWritable("section", section, "]");
  CheckWritable("key", key, "=");
  CheckWritable("value", value, "");
  if (Trim(section).empty() || Trim(key).empty())
    throw std::invalid_argument("profile section and key names must not be empty");

  // Read from disk, not from the cache, so the rewrite starts from the file as it is now.
  std::string old = ReadProfileFile(path_, nullptr).value_or("");
  std::string_view body = WithoutByteOrderMark(old);
  // A file keeps its own line ends; a new one (or one of a single line) gets the system's.
  const std::string eol(body.find("\r\n") != std::string_view::npos ? "\r\n"
                        : body.find('\n') != std::string_view::npos ? "\n"
                                                                     : kTextLineEnd);
  const std::string pair = std::string(key) + "=" + FormatProfileValue(value);

  // Rebuild the text line by line: replace the key's first value in the section, or add the
  // key at the end of the section's first block, or add the section at the end.
  std::string out;
  out.reserve(old.size() + pair.size() + section.size() + 8);
  // Copies the byte-order mark, if there was one, ahead of the rebuilt lines.
  out.append(old.data(), static_cast<std::size_t>(body.data() - old.data()));
  bool inSection = false, done = false, seenSection = false;
  std::string pendingBlank;  // blank lines held back so a new key goes before them
  ForEachLine(body, [&](std::string_view raw) {
    Line line = SplitLine(raw);
    if (!done && line.kind == Line::Header) {
      if (inSection) {  // the section's first block ends here without the key
        out += pair;
        out += eol;
        done = true;
      }
      // Only the section's first block takes the key; since reads take the first value in file
      // order, a value put there is the one read.
      inSection = SameName(line.name, section) && !seenSection;
      seenSection = seenSection || inSection;
    }
    if (!done && inSection && line.kind == Line::Pair && SameName(line.name, key)) {
      // Blank lines held before the key go back where they were.
      out += pendingBlank;
      pendingBlank.clear();
      out += std::string(line.name) + "=" + FormatProfileValue(value);  // keeps its spelling
      out += eol;
      done = true;
      return;
    }
    // Blanks are held so a key added at the block's end goes before them: "[A]\nx=1\n\n[B]" with
    // y=2 gives "[A]\nx=1\ny=2\n\n[B]".
    if (!done && inSection && Trim(raw).empty()) {
      pendingBlank.append(raw).append(eol);
      return;
    }
    if (!pendingBlank.empty()) {
      out += pendingBlank;
      pendingBlank.clear();
    }
    // Every line gets eol, so a last line without one gains it.
    out.append(raw);
    out += eol;
  });
  // When inSection is still true, the section ran to the end of the file and only the pair is
  // appended.
  if (!done) {
    if (!inSection) {
      if (!out.empty() && out.back() != '\n') out += eol;
      out += "[" + std::string(Trim(section)) + "]" + eol;
    }
    out += pair;
    out += eol;
  }
  // Blanks held at the end go after any added pair.
  out += pendingBlank;

  // Write a new file beside the old and move it over, so a failed write never leaves half a
  // file behind. The new file keeps the old one's permissions. A symbolic link is written
  // through: the file it leads to is replaced and the link stays. A file marked read-only is
  // refused, as the system refuses writing into it.
  std::string temp;
  bool created = false;
  try {
    const std::string target = WriteTargetOf(path_);
    // Thrown so it turns into the same "Unable to write" message below.
    if (IsReadOnlyFile(target)) throw std::runtime_error("read-only");
    temp = ReplacementPathFor(target);
    const std::optional<unsigned> kept = PermissionsOf(target);
    {
      // A file that did not exist gets 0644, less the umask.
      File file = File::Create(temp, kept.value_or(0644));
      created = true;
      file.Write(out);
      if (kept) file.SetPermissions(*kept);  // the creation mode went through the umask
      file.Close();
    }
    ReplaceFile(target, temp);
  } catch (const std::runtime_error&) {
    // The replacement is removed only when this call created it.
    if (created) RemoveFile(temp);
    throw std::runtime_error("Unable to write to " + path_);
  }
  // The stamp could match the new file when times are coarse, so the next read parses again.
  cache_->valid = false;
}

void IniFile::WriteInteger(std::string_view section, std::string_view key, std::int32_t value) {
  WriteString(section, key, std::to_string(value));
}

void IniFile::WriteBool(std::string_view section, std::string_view key, bool value) {
  WriteString(section, key, value ? "1" : "0");
}

}  // namespace morvale
