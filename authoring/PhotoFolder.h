#pragma once
// What `morvale-pack new` finds in a folder: the pictures the show can show, in the order asked
// for, and every other file with the reason it is left out.
#include <filesystem>
#include <string>
#include <vector>

namespace morvale::pack {

enum class PhotoOrder {
  Name,      // each folder's files, then its subfolders, names in natural order
  Taken,     // by the EXIF DateTimeOriginal; files without one after those with, by Modified
  Modified,  // by the file's modification time
};

struct FoundPicture {
  std::filesystem::path path;
  std::string misnamed;  // "a PNG named .jpg: stored as PNG", or ""
};

struct FolderScan {
  std::vector<FoundPicture> pictures;
  std::vector<std::string> notes;  // "left out PATH: REASON", for the person
};

// Hidden files and folders (names beginning with a dot) are not the person's and stay out
// unmentioned, as do symbolic links to folders (they may lead back up). Throws
// std::runtime_error when dir is not a folder or cannot be read.
FolderScan FindPictures(const std::string& dir, bool subfolders, PhotoOrder order);

// Puts pictures in the order of PhotoOrder::Taken or PhotoOrder::Modified; pictures of equal
// times keep their order.
void SortByTime(std::vector<FoundPicture>& pictures, PhotoOrder order);

// Whether a file's name says music the show plays (WAV, MP3, WMA, OGG, FLAC or MIDI).
bool IsMusicName(const std::string& name);

// The files of dir whose names say music, in the walk order above.
std::vector<std::filesystem::path> FindMusic(const std::string& dir, bool subfolders, std::vector<std::string>& notes);

}  // namespace morvale::pack
