#pragma once
// Unpacking a package into a directory, as the show does at start-up and morvale-pack extract
// does on request, and taking single stored files out for the settings dialog and the preview.
#include <functional>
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
  std::vector<StoredFile> Files;
};

// Runs between the stored files while a package is unpacked (and every 8 MiB within a large
// one); it may throw to stop the unpacking, which then goes no further.
using UnpackCheckpoint = std::function<void()>;

// The show's start-up: when the package flag of packageFile is 1, prepares the work directory
// at workDirectory, writes the manifest and every stored file into it (files of size 0 are not
// written) and returns where they are. No package (flag not 1): nothing. A damaged package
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
