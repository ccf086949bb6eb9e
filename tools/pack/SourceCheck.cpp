/*
 * Checks a parsed source in three passes that all append to one SourceFindings: CheckNames warns
 * of unknown sections and keys, with a suggestion, and of derived keys; CheckValues holds each
 * known value to its schema entry and warns of [Pictures] keys whose number has no File entry;
 * CheckCounts compares ImageCount and MusicCount with the numbered entries written. Each finding
 * carries the line LineOf gives. IsDerivedKey exposes the schema's derived flag.
 */
#include "tools/pack/SourceCheck.h"

#include <algorithm>

#include "package/Manifest.h"
#include "tools/pack/SourceSchema.h"

namespace morvale::pack {

namespace {

// "File2 (line 14), File3 (line 15) and File4 (line 16)"
std::string ListNames(const std::vector<std::pair<std::string, int>>& names) {
  std::string out;
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (i > 0) out += i + 1 == names.size() ? " and " : ", ";
    out += names[i].first + " (line " + std::to_string(names[i].second) + ")";
  }
  return out;
}

// Entries of a numbered path key ("File#" or "Music#") whose number is at or above `from`.
std::vector<std::pair<std::string, int>> NumberedEntries(const ProfileText& source, const char* section,
                                                         const char* pattern, int from) {
  // Keyed by number first, so the sort puts File2 before File10, which plain text order would not.
  std::vector<std::pair<int, std::pair<std::string, int>>> found;
  for (const std::string& key : source.ReadSection(section)) {
    const std::optional<KeyMatch> m = MatchKey(section, key);
    if (m && std::string_view(m->key->pattern) == pattern && m->number >= from)
      found.push_back({m->number, {key, source.LineOf(section, key)}});
  }
  std::sort(found.begin(), found.end());
  std::vector<std::pair<std::string, int>> names;
  for (auto& f : found) names.push_back(std::move(f.second));
  return names;
}

void CheckNames(const ProfileText& source, SourceFindings& out) {
  for (const std::string& section : source.ReadSections()) {
    const int sectionLine = source.LineOf(section);
    // An unknown section gets a single warning at its header and its keys are not reported one by
    // one; CheckValues skips it as well.
    if (!KnownSection(section)) {
      std::string text = "unknown section [" + section + "]";
      if (const std::string near = NearestSection(section); !near.empty()) text += "; did you mean [" + near + "]?";
      else text += ", its keys are ignored by the player";
      out.warnings.push_back({sectionLine, text});
      continue;
    }
    for (const std::string& key : source.ReadSection(section)) {
      const int line = source.LineOf(section, key);
      if (const std::optional<KeyMatch> m = MatchKey(section, key)) {
        // Derived keys match the schema but the line is ignored, hence a warning, not an error.
        if (m->key->derived)
          out.warnings.push_back({line, key + " is worked out by morvale-pack from the stored file; this line is ignored"});
        continue;
      }
      std::string text = "unknown key " + key + " in [" + section + "]";
      if (const std::optional<Suggestion> s = NearestKey(section, key))
        text += s->section == section ? "; did you mean " + s->key + "?" : "; it belongs in [" + s->section + "]";
      out.warnings.push_back({line, text});
    }
  }
}

// Every value against what its key allows; and in [Pictures], keys of a number no File entry
// has, which the manifest cannot carry.
void CheckValues(const ProfileText& source, SourceFindings& out) {
  for (const std::string& section : source.ReadSections()) {
    if (!KnownSection(section)) continue;
    for (const std::string& key : source.ReadSection(section)) {
      const std::optional<KeyMatch> m = MatchKey(section, key);
      // Unmatched and derived keys were already reported by CheckNames.
      if (!m || m->key->derived) continue;
      const int line = source.LineOf(section, key);
      // ImageCount has a check of its own below, which says what the count leaves out.
      const bool imageCount = std::string_view(m->key->pattern) == "ImageCount";
      // ImageCount's fault is dropped here; CheckCounts reports a zero or unreadable count
      // together with what it leaves out.
      if (const std::string fault = ValueFault(m->key->value, source.ReadString(section, key, ""));
          !fault.empty() && !imageCount)
        out.errors.push_back({line, key + ": " + fault});
      // A numbered [Pictures] key is orphaned only when File with that number has neither a value
      // nor a line; a File entry written with an empty value still counts.
      if (m->number >= 0 && std::string_view(m->key->section) == "Pictures" && std::string_view(m->key->pattern) != "File#" &&
          source.ReadString(section, PictureKey(m->number, ""), "").empty() && !source.LineOf(section, PictureKey(m->number, "")))
        out.warnings.push_back({line, key + " belongs to no picture: there is no " + PictureKey(m->number, "") +
                                          "; this line is ignored"});
    }
  }
}

void CheckCounts(const ProfileText& source, bool allowEmpty, SourceFindings& out) {
  const int written = source.ReadInteger("Picture", "ImageCount", 0);
  // Pictures number from 0, so ImageCount=3 leaves File3 and up out; a count above kMaxImageCount
  // is cut to it first.
  const int imageCount = std::clamp(written, 0, kMaxImageCount);
  const auto leftOut = NumberedEntries(source, "Pictures", "File#", imageCount);
  const int countLine = source.LineOf("Picture", "ImageCount");
  if (imageCount == 0 && !allowEmpty) {
    const std::string value = source.ReadString("Picture", "ImageCount", "");
    // A zero count blocks the build unless allowEmpty; the message tells a missing key, a written
    // number and unparseable text apart, and since every File entry is then left out, suggests
    // their number as the count.
    std::string text = "the screen saver would show no pictures: [Picture] ImageCount is " +
                       (!countLine ? std::string("missing")
                        : ParseProfileInteger(value) ? std::to_string(written)
                                                     : "\"" + value + "\", not a number");
    if (!leftOut.empty())
      text += ", though [Pictures] names " + ListNames(leftOut) + "; add ImageCount=" +
              std::to_string(std::min<int>(int(leftOut.size()), kMaxImageCount)) + " to [Picture]";
    text += " (--allow-empty makes a show without pictures)";
    out.errors.push_back({countLine, text});
  } else if (!leftOut.empty()) {
    out.warnings.push_back({countLine, "ImageCount is " + std::to_string(written) + ", so " + ListNames(leftOut) +
                                           (leftOut.size() == 1 ? " is" : " are") + " left out"});
  }
  // Music numbers from 1: MusicCount=2 leaves Music3 and up out; a negative count acts as 0.
  const int musicCount = std::max(0, source.ReadInteger("Music", "MusicCount", 0));
  if (const auto music = NumberedEntries(source, "Musics", "Music#", musicCount + 1); !music.empty())
    out.warnings.push_back({source.LineOf("Music", "MusicCount"),
                            "MusicCount is " + std::to_string(musicCount) + ", so " + ListNames(music) +
                                (music.size() == 1 ? " is" : " are") + " left out"});
}

}  // namespace

// The passes run in this order, so within each list name findings come before value findings and
// those before count findings.
SourceFindings CheckSource(const ProfileText& source, bool allowEmpty) {
  SourceFindings out;
  CheckNames(source, out);
  CheckValues(source, out);
  CheckCounts(source, allowEmpty, out);
  return out;
}

bool IsDerivedKey(const std::string& section, const std::string& key) {
  // A key that matches nothing counts as not derived.
  const std::optional<KeyMatch> m = MatchKey(section, key);
  return m && m->key->derived;
}

}  // namespace morvale::pack
