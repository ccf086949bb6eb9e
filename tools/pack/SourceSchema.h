#pragma once
// Every section and key a morvale-pack source may hold, with its meaning and default for the
// person who writes one: the checks of `build` and the comments of `new` come from this table.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace morvale::pack {

// What a key's value may be.
struct SourceValue {
  enum Kind { Text, File, Boolean, Integer, Colour } kind = Text;
  std::int64_t min = 0, max = 0;  // for Integer: the allowed range
};

struct SourceKey {
  const char* section;
  // The key's name; "#" stands for a number (a picture from 0, a music file from 1, a style
  // 0 to 127), e.g. "File#SceneDuration".
  const char* pattern;
  const char* meaning;  // one line
  const char* byDefault;
  SourceValue value;
  // Sizes and types morvale-pack works out from the stored files itself.
  bool derived = false;
};

const std::vector<SourceKey>& SourceKeys();

// What a value may be, as messages and the README say it: "0 or 1", "1 to 3", "a colour
// 0xBBGGRR, 0 to 0xFFFFFF", "a file".
std::string AllowedValues(const SourceValue& value);
// "" when text is a value the key allows, else what is wrong: "\"-5\" is not 1 to 86400".
std::string ValueFault(const SourceValue& value, std::string_view text);

// The entry a written key matches (case-insensitive, any number for "#"), with the number.
struct KeyMatch {
  const SourceKey* key;
  int number = -1;  // -1: the pattern has no "#"
};
std::optional<KeyMatch> MatchKey(std::string_view section, std::string_view key);
bool KnownSection(std::string_view section);

// The key name with "#" replaced by number.
std::string KeyName(const SourceKey& key, int number);

// For a section or key that matches nothing: the known name it was most likely meant to be
// ("ImageCont" in Picture gives "ImageCount"; "File3Captoin" gives "File3Caption"; a known key
// in the wrong section gives that key and its section), or "" when none is close.
std::string NearestSection(std::string_view section);
struct Suggestion {
  std::string section, key;
};
std::optional<Suggestion> NearestKey(std::string_view section, std::string_view key);

}  // namespace morvale::pack
