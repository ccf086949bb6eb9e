#pragma once
// Where each stored file of a package lies, worked out from the manifest alone by walking a
// ReadCursor backwards from the manifest's start in the fixed order of the package: preview
// image, banner image, readme text, music files 1.., background image (only with
// BackgroundMod 2), splash image, then for each picture the picture and its sound.
#include <cstdint>
#include <string>
#include <vector>

#include "package/Manifest.h"

namespace morvale {

enum class StoredFileRole {
  PreviewImage,
  BannerImage,
  ReadmeText,
  Music,
  BackgroundImage,
  SplashImage,
  Picture,
  PictureSound,
};

struct StoredFile {
  StoredFileRole Role = StoredFileRole::Picture;
  int Number = 0;           // music n (from 1) or picture i (from 0); 0 otherwise
  std::string SizeKey;      // e.g. "File7DiskSize"
  std::int64_t Offset = 0;  // first byte in the package file
  std::int32_t Size = 0;
  std::string Type;         // ".jpg"; "" when unknown or refused
  // Where the show's work directory keeps it, relative to the work directory, e.g.
  // "pictures/Picture12.jpg". Empty for the preview image, banner and readme, which the show
  // passes over.
  std::string WorkPath;
};

enum class LayoutExtent {
  Customize,   // the preview image, banner and readme only (the settings dialog, the preview)
  Everything,  // every stored file (the show, morvale-pack)
};

// The stored files in reading order, those with size 0 left out. A negative size or one that
// reaches before the start of the file throws PackageError naming the size key.
std::vector<StoredFile> LayOutPackage(const Manifest& manifest, std::int64_t manifestStart,
                                      LayoutExtent extent);

// The first stored file of that role (and number), or nullptr.
const StoredFile* FindStoredFile(const std::vector<StoredFile>& files, StoredFileRole role,
                                 int number = 0);

const char* RoleName(StoredFileRole role);

}  // namespace morvale
