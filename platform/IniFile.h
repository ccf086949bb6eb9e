#pragma once
// Profile files (INI text): "[Section]" lines and "Key=Value" lines. Section and key names
// compare without regard to case; a value is read with the blanks around it and one pair of
// surrounding quotes removed, and is cut at 2047 characters. Booleans are the integers 1 and 0.
// Reads never fail: a missing file, section or key gives the caller's default.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace morvale {

// The longest value a read gives; longer values are cut.
inline constexpr std::size_t kMaxProfileValueLength = 2047;

// The integer reading of profile values: optional sign and decimal digits, or hexadecimal after
// "$", or after "0x"/"0X" when the text is longer than two characters. Hexadecimal gives the
// 32-bit pattern ("$FFFFFFFF" is -1). Anything else, the empty text and values out of the 32-bit
// range included, gives nothing.
std::optional<std::int32_t> ParseProfileInteger(std::string_view text);

// The text a writer puts after "=" so that a read gives value back: quoted when the value has
// blanks at either end or is itself wrapped in quotes.
std::string FormatProfileValue(std::string_view value);

// One line of profile text as the reader sees it: a section header, a key with its raw value,
// or anything else (a comment, a blank line). Names are trimmed.
struct ProfileLine {
  enum Kind { Other, Header, Pair } kind = Other;
  std::string_view name;   // section name or key
  std::string_view value;  // raw text after "="
};
ProfileLine SplitProfileLine(std::string_view line);
// A raw value as a read gives it: blanks around and one pair of surrounding quotes removed, cut
// at kMaxProfileValueLength.
std::string ProfileValueAsRead(std::string_view raw);

// Everything that can answer profile reads: a file on disk or text in memory.
class ProfileReader {
 public:
  virtual ~ProfileReader() = default;

  virtual std::string ReadString(std::string_view section, std::string_view key,
                                 std::string_view defaultValue) const = 0;
  // Names of the sections, in file order, each once.
  virtual std::vector<std::string> ReadSections() const = 0;
  // Names of the keys of one section, in file order, each once.
  virtual std::vector<std::string> ReadSection(std::string_view section) const = 0;

  std::int32_t ReadInteger(std::string_view section, std::string_view key,
                           std::int32_t defaultValue) const;
  bool ReadBool(std::string_view section, std::string_view key, bool defaultValue) const;
};

// A parsed profile text. Repeated sections are joined; of a repeated key the first value counts.
class ProfileText final : public ProfileReader {
 public:
  ProfileText() = default;
  explicit ProfileText(std::string_view text);

  std::string ReadString(std::string_view section, std::string_view key,
                         std::string_view defaultValue) const override;
  std::vector<std::string> ReadSections() const override;
  std::vector<std::string> ReadSection(std::string_view section) const override;
  // The 1-based line number of a section's first header, or of a key's counting entry (key not
  // empty); 0 when there is none. For messages that point a person at the line to fix.
  int LineOf(std::string_view section, std::string_view key = {}) const;

 private:
  struct Entry {
    std::string key;    // as written
    std::string value;  // as read
    int line = 0;
  };
  struct Section {
    std::string name;  // as written
    int line = 0;
    std::vector<Entry> entries;
    // Lower-case key to its entry: the show reads thousands of keys from one section.
    std::unordered_map<std::string, std::size_t> index;
  };
  const Section* Find(std::string_view section) const;
  std::vector<Section> sections_;
  // Lower-case section name to its place in sections_: a manifest may hold a hundred thousand
  // sections, and each header line and each read looks one up.
  std::unordered_map<std::string, std::size_t> sectionIndex_;
};

// A profile file opened on a path. Opening keeps the absolute path only: nothing is read,
// created or locked. Each read sees the file as it is at that moment; the parsed text is kept
// between reads only while the file's identity (device, inode, size, modification time in
// nanoseconds) stays the same. Each write goes to disk at once, replacing the file whole.
class IniFile final : public ProfileReader {
 public:
  explicit IniFile(std::string path);
  ~IniFile() override;
  IniFile(const IniFile&) = delete;
  IniFile& operator=(const IniFile&) = delete;

  const std::string& FileName() const { return path_; }

  std::string ReadString(std::string_view section, std::string_view key,
                         std::string_view defaultValue) const override;
  std::vector<std::string> ReadSections() const override;
  std::vector<std::string> ReadSection(std::string_view section) const override;

  // Create the file, the section and the key as needed, or replace the value. A refused write
  // throws std::runtime_error "Unable to write to PATH". Names and values holding a line break
  // or a NUL, a key holding "=" or a section holding "]" throw std::invalid_argument, since
  // they would add lines of their own to the file.
  void WriteString(std::string_view section, std::string_view key, std::string_view value);
  void WriteInteger(std::string_view section, std::string_view key, std::int32_t value);
  void WriteBool(std::string_view section, std::string_view key, bool value);

 private:
  struct Cache;
  const ProfileText& Current() const;
  std::string path_;
  std::unique_ptr<Cache> cache_;
};

}  // namespace morvale
