#pragma once
// `morvale-pack new`: a ready source for every picture of a folder the show can show, with
// defaults a person can then edit, each key under a one-line comment.
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "authoring/NewShowDefaults.h"
#include "raster/Bitmap.h"
#include "authoring/PhotoFolder.h"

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

// The file the preview image of the source at sourcePath goes to: "harbour.ini" gives
// "harbour-preview.png" beside it.
std::string PreviewImagePath(const std::string& sourcePath);

// The folder holds no picture the show can show: the one failure a person fixes in the folder.
class NoPicturesFound : public std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Throws NoPicturesFound, or std::runtime_error when the folder cannot be read, the source
// cannot be written, or the source exists and options.replace is false. Nothing half-written
// stays: the source appears whole or not at all.
NewSourceResult WriteNewSource(const std::string& photoDir, const std::string& sourcePath,
                               const NewSourceOptions& options);

}  // namespace morvale::pack
