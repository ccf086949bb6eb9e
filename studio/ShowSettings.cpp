/*
 * Reads and writes two show settings that span several keys in a SourceDocument: the music list,
 * made of MusicCount in Music plus Music1 to MusicN in Musics, and the per-style random-transition
 * flags in Transition. Reading goes through the schema's key matching. Writing renumbers the music
 * keys or rewrites every style flag.
 */
#include "studio/ShowSettings.h"

#include <algorithm>
#include <map>
#include <optional>

#include "authoring/SourceSchema.h"
#include "platform/IniFile.h"
#include "stage/StyleCatalogue.h"

namespace morvale::studio {

namespace {

constexpr const char* kMusic = "Music";
constexpr const char* kMusics = "Musics";

int MusicCount(const SourceDocument& document) {
  // A missing or non-numeric count reads as 0, and a negative count is raised to 0.
  return std::max(0, int(ParseProfileInteger(document.Get(kMusic, "MusicCount").value_or("0")).value_or(0)));
}

// The Music# entries by number, with their values as written.
std::map<int, std::string> MusicEntries(const SourceDocument& document) {
  std::map<int, std::string> entries;
  for (const std::string& key : document.Keys(kMusics)) {
    const std::optional<pack::KeyMatch> m = pack::MatchKey(kMusics, key);
    // Only Music# keys numbered 1 or more count. When a number appears twice, the first in file
    // order wins.
    if (m && std::string_view(m->key->pattern) == "Music#" && m->number >= 1 && !entries.count(m->number))
      entries[m->number] = document.Get(kMusics, key).value_or("");
  }
  return entries;
}

}  // namespace

std::vector<std::string> MusicList(const SourceDocument& document) {
  const int count = MusicCount(document);
  std::vector<std::string> list;
  // The map yields entries in number order. With MusicCount=2 and entries Music1, Music3 and
  // Music2, the list is Music1 then Music2, and Music3 is left out.
  for (const auto& [number, value] : MusicEntries(document))
    if (number <= count) list.push_back(value);
  return list;
}

void WriteMusicList(SourceDocument& document, const std::vector<std::string>& music) {
  const int count = MusicCount(document);
  std::vector<std::string> leftOut;
  // Entries past the old count are kept so they can be written after the new list, still past the
  // new count.
  for (const auto& [number, value] : MusicEntries(document))
    if (number > count) leftOut.push_back(value);
  for (const std::string& key : document.Keys(kMusics)) {
    const std::optional<pack::KeyMatch> m = pack::MatchKey(kMusics, key);
    // Every numbered Musics key is removed, including the non-Music# ones such as sizes and types.
    if (m && m->number >= 1) document.Remove(kMusics, key);
  }
  std::vector<std::pair<std::string, std::string>> keys;
  for (const std::string& value : music) keys.emplace_back("Music" + std::to_string(keys.size() + 1), value);
  for (const std::string& value : leftOut) keys.emplace_back("Music" + std::to_string(keys.size() + 1), value);
  // MusicCount is written only when there is music or the key already exists, so an empty list
  // adds no key that was not there.
  if (!music.empty() || document.Get(kMusic, "MusicCount")) document.Set(kMusic, "MusicCount", std::to_string(music.size()));
  if (!keys.empty()) document.Append(kMusics, keys);
}

std::vector<int> AllowedStyles(const SourceDocument& document) {
  std::vector<int> allowed;
  // Style 0 is never returned. A missing flag reads as "1" and a non-number as 1, so both allow
  // the style.
  for (int style = 1; style < kStyleCount; ++style)
    if (ParseProfileInteger(document.Get("Transition", std::to_string(style)).value_or("1")).value_or(1) != 0)
      allowed.push_back(style);
  return allowed;
}

void WriteAllowedStyles(SourceDocument& document, const std::vector<int>& allowed) {
  // Flags are written from 0 to kStyleCount-1. Style 0 gets 1 only if it is in the list.
  for (int style = 0; style < kStyleCount; ++style)
    document.Set("Transition", std::to_string(style),
                 std::find(allowed.begin(), allowed.end(), style) != allowed.end() ? "1" : "0");
}

}  // namespace morvale::studio
