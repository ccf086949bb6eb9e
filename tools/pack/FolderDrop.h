#pragma once
// A folder dropped on morvale-pack (in Windows' Explorer): a screen saver made beside it. FOLDER.ini
// is the source `new` writes for the folder, or the one already there, used as it stands;
// FOLDER.scr is built from it onto the player. Whoever dropped the folder reads one report: what
// was made, or every problem with what to do about it.
#include <functional>
#include <string>

#include "raster/Bitmap.h"

namespace morvale::pack {

struct FolderDropReport {
  bool made = false;
  std::string title;  // a few words: the report's heading
  std::string text;   // lines ended by "\n"
};

// savePreview writes new's preview image (see NewSourceOptions). On failure nothing this call
// wrote is left: no source, preview or screen saver, whole or in part.
FolderDropReport MakeSaverBesideFolder(const std::string& folder, const std::string& player,
                                       const std::function<void(const Bitmap&, const std::string&)>& savePreview);

}  // namespace morvale::pack
