#pragma once
// `morvale-pack new`: a ready source for every picture of a folder the show can show, with
// defaults a person can then edit, each key under a one-line comment.
#include <functional>
#include <string>
#include <vector>

#include "raster/Bitmap.h"
#include "tools/pack/PhotoFolder.h"

namespace morvale::pack {

struct NewSourceOptions {
  bool captions = false;  // each picture's file name (without extension) as its caption
  std::string musicDir;   // "": no music
  bool replace = false;   // overwrite an existing source file
  bool subfolders = true;
  PhotoOrder order = PhotoOrder::Name;
  // The settings dialog's texts; "" leaves the name to the folder's and the others empty. No
  // website: no address anywhere, so nothing opens a page nobody chose.
  std::string name, author, company, website;
  // Writes the preview image (the first picture fitted to the preview's size) to the path; the
  // source names it. Empty: no preview image.
  std::function<void(const Bitmap&, const std::string&)> savePreview;
};

struct NewSourceResult {
  int pictures = 0, music = 0;
  std::vector<std::string> notes;  // files left out and why, files stored as another type
};

// The transition styles a new source lets the show draw at random: soft reveals, slides,
// curves, circles, diagonals and the fade.
const std::vector<int>& PleasantStyles();

// The file the preview image of the source at sourcePath goes to: "harbour.ini" gives
// "harbour-preview.png" beside it.
std::string PreviewImagePath(const std::string& sourcePath);

// Throws std::runtime_error when the folder holds no picture the show can show, cannot be read,
// or the source exists and options.replace is false.
NewSourceResult WriteNewSource(const std::string& photoDir, const std::string& sourcePath,
                               const NewSourceOptions& options);

}  // namespace morvale::pack
