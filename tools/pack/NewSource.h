#pragma once
// `morvale-pack new`: a ready source for every picture of a folder, with defaults a person can
// then edit, each key under a one-line comment.
#include <string>
#include <vector>

namespace morvale::pack {

struct NewSourceOptions {
  bool captions = false;  // each picture's file name (without extension) as its caption
  std::string musicDir;   // "": no music
  bool replace = false;   // overwrite an existing source file
};

struct NewSourceResult {
  int pictures = 0, music = 0;
  std::vector<std::string> notes;  // files left out and why, for stderr
};

// The picture types morvale-pack puts in a new source, by lower-case extension.
bool IsPictureFileName(const std::string& name);
bool IsMusicFileName(const std::string& name);

// The transition styles a new source lets the show draw at random: soft reveals, slides,
// curves, circles, diagonals and the fade.
const std::vector<int>& PleasantStyles();

// Throws std::runtime_error when the folder holds no picture, cannot be read, or the source
// exists and options.replace is false.
NewSourceResult WriteNewSource(const std::string& photoDir, const std::string& sourcePath,
                               const NewSourceOptions& options);

}  // namespace morvale::pack
