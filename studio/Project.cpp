/*
 * Converts between morvale-pack source text and the Studio's project model. ReadProject takes the
 * numbered Pictures keys out of the document and turns them into an ordered list of pictures with
 * absolute paths. WriteProject puts them back, numbered from 0, with paths made relative to the
 * folder. ResolvePath and RelativePath convert paths in both directions, and MoveFileKeys uses
 * them for the show-wide file keys. PictureAtLine maps a checker's line number back to a picture.
 */
#include "studio/Project.h"

#include <algorithm>
#include <filesystem>
#include <optional>

#include "authoring/SourceSchema.h"
#include "platform/IniFile.h"
#include "platform/Utf8Path.h"

namespace morvale::studio {

namespace fs = std::filesystem;

namespace {

constexpr const char* kPictures = "Pictures";

// Only keys in the Pictures section that carry a picture number of 0 or more count.
bool IsPictureKey(const std::optional<pack::KeyMatch>& m) {
  return m && m->number >= 0 && std::string_view(m->key->section) == kPictures;
}

bool IsFileKey(const pack::SourceKey& key) { return key.value.kind == pack::SourceValue::File; }

}  // namespace

std::string ResolvePath(const std::string& written, const std::string& folder) {
  if (written.empty()) return written;
  const fs::path p = PathFromUtf8(written);
  // An absolute path, or any path when no folder is given, is only normalized.
  if (p.is_absolute() || folder.empty()) return Utf8FromPath(p.lexically_normal());
  return Utf8FromPath((PathFromUtf8(folder) / p).lexically_normal());
}

std::string RelativePath(const std::string& absolute, const std::string& folder) {
  if (folder.empty() || absolute.empty()) return absolute;
  const fs::path p = PathFromUtf8(absolute);
  // Paths on different roots, such as two drive letters, have no relative form, so the absolute
  // path is kept.
  if (p.root_name() != PathFromUtf8(folder).root_name()) return absolute;
  const fs::path relative = p.lexically_relative(PathFromUtf8(folder));
  // An empty result from lexically_relative means there is no relative form. The generic form
  // writes forward slashes.
  return relative.empty() ? absolute : GenericUtf8FromPath(relative);
}

LoadedProject ReadProject(std::string_view sourceText, const std::string& folder) {
  LoadedProject loaded;
  loaded.content.document = SourceDocument(sourceText);
  SourceDocument& document = loaded.content.document;
  const ProfileText profile(sourceText);
  // A missing ImageCount reads as 0, so no File entry becomes a picture.
  const int imageCount = profile.ReadInteger("Picture", "ImageCount", 0);

  // The pictures are the File entries below ImageCount; gaps close up.
  std::map<int, ProjectPicture> byNumber;
  // taken holds every numbered Pictures key. Each one is removed from the document at the end,
  // whether or not it became a picture's key.
  std::vector<std::string> taken;
  for (const std::string& key : profile.ReadSection(kPictures)) {
    const std::optional<pack::KeyMatch> m = pack::MatchKey(kPictures, key);
    if (!IsPictureKey(m)) continue;
    taken.push_back(key);
    // The first pass makes pictures only from File# entries below ImageCount. The map keeps them
    // in number order, so File0, File2 and File5 become pictures 0, 1 and 2.
    if (std::string_view(m->key->pattern) == "File#" && m->number < imageCount)
      byNumber[m->number].path = ResolvePath(profile.ReadString(kPictures, key, ""), folder);
  }
  for (const std::string& key : taken) {
    const pack::KeyMatch m = *pack::MatchKey(kPictures, key);
    const auto picture = byNumber.find(m.number);
    // Derived keys are skipped before the note check, so they never produce a note.
    if (m.key->derived) continue;  // sizes and types: morvale-pack works them out again
    // With ImageCount=3 and no File1 key, File1Sound gets "File1 is missing". File4Sound gets "is
    // not below ImageCount".
    if (picture == byNumber.end()) {
      loaded.notes.push_back(key + " belongs to no picture (File" + std::to_string(m.number) +
                             (m.number < imageCount ? " is missing" : " is not below ImageCount") +
                             "); it is left out when the project is saved");
      continue;
    }
    // The picture's path was already taken from this key in the first pass.
    if (std::string_view(m.key->pattern) == "File#") continue;
    std::string value = profile.ReadString(kPictures, key, "");
    if (IsFileKey(*m.key)) value = ResolvePath(value, folder);
    picture->second.keys[m.key->pattern] = value;
  }
  // Remove also drops the comment lines directly above each key.
  for (const std::string& key : taken) document.Remove(kPictures, key);
  for (auto& [number, picture] : byNumber) loaded.content.pictures.push_back(std::move(picture));
  return loaded;
}

std::string WriteProject(const ProjectContent& content, const std::string& folder) {
  SourceDocument document = content.document;
  // ImageCount is rewritten from the picture count, so gaps closed on reading stay closed.
  document.Set("Picture", "ImageCount", std::to_string(content.pictures.size()));
  std::vector<std::pair<std::string, std::string>> keys;
  for (std::size_t i = 0; i < content.pictures.size(); ++i) {
    const ProjectPicture& picture = content.pictures[i];
    // Each picture's keys are written in the schema's order, not the order they were read in.
    for (const pack::SourceKey& key : pack::SourceKeys()) {
      if (std::string_view(key.section) != kPictures || key.derived) continue;
      std::string value;
      if (std::string_view(key.pattern) == "File#") {
        value = RelativePath(picture.path, folder);
      } else {
        const auto it = picture.keys.find(key.pattern);
        if (it == picture.keys.end()) continue;
        value = IsFileKey(key) ? RelativePath(it->second, folder) : it->second;
      }
      // The key is named with the picture's index i as its number.
      keys.emplace_back(pack::KeyName(key, int(i)), std::move(value));
    }
  }
  // All pictures' keys go in with one Append, after the section's last remaining key.
  document.Append(kPictures, keys);
  return document.Text();
}

void MoveFileKeys(SourceDocument& document, const std::string& from, const std::string& to) {
  for (const pack::SourceKey& key : pack::SourceKeys()) {
    // Picture file keys are left alone here: their paths live in ProjectPicture, and WriteProject
    // makes them relative.
    if (!IsFileKey(key) || std::string_view(key.section) == kPictures) continue;
    for (const std::string& written : document.Keys(key.section)) {
      const std::optional<pack::KeyMatch> m = pack::MatchKey(key.section, written);
      // The match is compared by schema entry address, so each written key is handled only on the
      // turn of the pattern it belongs to.
      if (!m || m->key != &key) continue;
      const std::string value = document.Get(key.section, written).value_or("");
      // The value is resolved against the old folder and made relative to the new one. Empty
      // values stay empty.
      if (!value.empty()) document.Set(key.section, written, RelativePath(ResolvePath(value, from), to));
    }
  }
}

int PictureAtLine(std::string_view sourceText, int line) {
  int number = 0;
  std::string current;
  // Lines are counted from 1. The last header seen gives the section, so the pair on the asked
  // line is matched within its own section.
  while (!sourceText.empty() && number < line) {
    const std::size_t end = sourceText.find('\n');
    std::string_view raw = sourceText.substr(0, end);
    ++number;
    const ProfileLine parsed = SplitProfileLine(raw);
    if (parsed.kind == ProfileLine::Header) current = std::string(parsed.name);
    if (number == line && parsed.kind == ProfileLine::Pair) {
      const std::optional<pack::KeyMatch> m = pack::MatchKey(current, parsed.name);
      // A pair line that is not a picture key gives -1. A header, comment or blank line on the
      // asked line ends the loop, which then also returns -1.
      return IsPictureKey(m) ? m->number : -1;
    }
    if (end == std::string_view::npos) break;
    sourceText.remove_prefix(end + 1);
  }
  return -1;
}

}  // namespace morvale::studio
