#pragma once
// Unpacking a package into a directory, as the show does at start-up and morvale-pack extract
// does on request, and taking single stored files out for the settings dialog and the preview.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "package/Manifest.h"
#include "package/PackageLayout.h"
#include "package/PackageReader.h"

namespace morvale {

struct UnpackedPackage {
  std::string WorkDirectory;
  std::string ManifestPath;  // WorkDirectory + "/screensaversetup.ini"
  morvale::Manifest Manifest;  // as read from the package, so nobody parses it again
  // Every stored file the show may take (those with a WorkPath); only the music files among
  // them were written into the work directory.
  std::vector<StoredFile> Files;
  // The package file, left open: the show decodes its pictures from it while it runs.
  std::shared_ptr<const PackageReader> Package;
};

// Runs between the stored files while a package is unpacked (and every 8 MiB within a large
// one); it may throw to stop the unpacking, which then goes no further.
using UnpackCheckpoint = std::function<void()>;

// The show's start-up: when the package flag of packageFile is 1, prepares the work directory
// at workDirectory, writes the manifest and the music files into it (the media players want
// files) and returns where everything is. Pictures, the splash and the background are decoded
// straight from the package and sounds put out one at a time when their picture comes, so the
// start costs the same for ten pictures or ten thousand. No package (flag not 1): nothing. A damaged package
// throws PackageError before any stored file is written; any other failure (a full disk, say)
// removes the work directory with whatever was written before the error goes on.
std::optional<UnpackedPackage> UnpackForShow(const std::string& packageFile,
                                             const std::string& workDirectory,
                                             const UnpackCheckpoint& checkpoint = {});

// Writes the manifest and the stored files of `files` into directory, which must exist, with
// the work-directory layout; the preview image, banner and readme go into "customize/" as
// "PreviewImage"+type, "BannerFile"+type and "TxtFile.txt". A subdirectory that is there
// already must be a directory, not a link to one. When a write fails (a full disk, say), every
// file and directory written here is removed again before the error goes on.
void WriteStoredFiles(const PackageReader& reader, const std::vector<StoredFile>& files,
                      const std::string& directory, const UnpackCheckpoint& checkpoint = {});

// The manifest of a package read without looking at the package flag (the settings dialog and
// the preview), with the preview image, banner and readme located.
struct CustomizeContent {
  morvale::Manifest Content;
  std::string ManifestText;
  std::vector<StoredFile> Files;  // LayoutExtent::Customize
};
CustomizeContent ReadCustomizeContent(const PackageReader& reader);

}  // namespace morvale
