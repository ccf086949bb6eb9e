#pragma once
// Every section and key a morvale-pack source may hold, with its meaning and default for the
// person who writes one: the checks of `build` and the comments of `new` come from this table.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace morvale::pack {

struct SourceKey {
  const char* section;
  // The key's name; "#" stands for a number (a picture from 0, a music file from 1, a style
  // 0 to 127), e.g. "File#SceneDuration".
  const char* pattern;
  const char* meaning;  // one line
  const char* byDefault;
  // Sizes and types morvale-pack works out from the stored files itself.
  bool derived = false;
};

const std::vector<SourceKey>& SourceKeys();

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
