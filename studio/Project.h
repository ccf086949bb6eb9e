#pragma once
// A Studio project: a morvale-pack source, so that `morvale-pack build` and the Studio make the
// same screen saver. Its pictures are held apart from the rest of the text, in order, each with
// the keys written for it; everything else (show-wide keys, comments, keys the Studio does not
// know) stays in the source document as it was read. Paths are kept absolute inside and written
// relative to the source's folder, so a project folder can be moved or shared.
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "studio/SourceDocument.h"

namespace morvale::studio {

struct ProjectPicture {
  std::string path;  // absolute
  // The picture's own keys by their pattern ("File#SceneDuration"), values as written; a key
  // not here takes its default. File keys ("File#Sound") hold absolute paths.
  std::map<std::string, std::string> keys;
  bool operator==(const ProjectPicture&) const = default;
};

// What an edit changes and undo gives back.
struct ProjectContent {
  SourceDocument document;  // without the pictures' numbered keys and ImageCount
  std::vector<ProjectPicture> pictures;
};

struct LoadedProject {
  ProjectContent content;
  std::vector<std::string> notes;  // keys that belong to no picture and are left out on save
};

// folder: the source's folder, which relative paths are taken from ("" for none: paths as written).
LoadedProject ReadProject(std::string_view sourceText, const std::string& folder);

// The source text with the pictures numbered from 0 and every file path relative to folder
// where it lies under the same root ("" writes them absolute).
std::string WriteProject(const ProjectContent& content, const std::string& folder);

// The document's file keys (music, background, splash, banner, readme, preview image) read
// from `from` and written relative to `to`, for a project saved into another folder.
void MoveFileKeys(SourceDocument& document, const std::string& from, const std::string& to);

// A path as written in a source, made absolute against folder.
std::string ResolvePath(const std::string& written, const std::string& folder);
// An absolute path as a source in folder writes it.
std::string RelativePath(const std::string& absolute, const std::string& folder);

// The picture (its number from 0) whose key stands on the 1-based line of text WriteProject
// made, or -1.
int PictureAtLine(std::string_view sourceText, int line);

}  // namespace morvale::studio
