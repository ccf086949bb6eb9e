#include "package/Unpacker.h"

#include <algorithm>
#include <exception>
#include <iterator>
#include <stdexcept>
#include <utility>

#include "package/WorkDirectory.h"
#include "platform/FileSystem.h"

namespace morvale {
namespace {

// Where a stored file goes below an unpack directory. The work path is built from fixed names,
// numbers and a checked type, so it never leaves the directory.
std::string RelativePath(const StoredFile& f) {
  if (!f.WorkPath.empty()) return f.WorkPath;
  switch (f.Role) {
    case StoredFileRole::PreviewImage: return "customize/PreviewImage" + f.Type;
    case StoredFileRole::BannerImage: return "customize/BannerFile" + f.Type;
    default: return "customize/TxtFile.txt";
  }
}

// What one unpacking has made, so that a failure can take it all back.
class WrittenSoFar {
 public:
  void AddFile(std::string path) { made_.push_back({std::move(path), false}); }
  void AddDirectory(std::string path) { made_.push_back({std::move(path), true}); }
  void Commit() { made_.clear(); }
  // Removes what was made, the newest first, unless Commit came before.
  ~WrittenSoFar() {
    for (auto it = made_.rbegin(); it != made_.rend(); ++it) {
      try {
        if (it->second)
          DeleteTree(it->first);
        else
          RemoveFile(it->first);
      } catch (const std::exception&) {
        // Already failing; the first error is the one to report.
      }
    }
  }

 private:
  std::vector<std::pair<std::string, bool>> made_;  // path, is a directory
};

}  // namespace

void WriteStoredFiles(const PackageReader& reader, const std::vector<StoredFile>& files,
                      const std::string& directory, const UnpackCheckpoint& checkpoint) {
  WrittenSoFar written;
  const std::string manifest = directory + "/" + std::string(kUnpackedManifestName);
  written.AddFile(manifest);
  WriteNewFile(manifest, reader.ReadManifest());
  for (const StoredFile& f : files) {
    if (checkpoint) checkpoint();
    const std::string relative = RelativePath(f);
    const std::string sub = directory + "/" + relative.substr(0, relative.find('/'));
    if (MakePrivateDirectoryIfMissing(sub))
      written.AddDirectory(sub);
    else if (!DirectoryExists(sub))
      throw std::runtime_error("cannot unpack into " + sub + ": it is not a directory of its own");
    written.AddFile(directory + "/" + relative);
    reader.CopyTo(f.Offset, f.Size, directory + "/" + relative, checkpoint);
  }
  written.Commit();
}

std::optional<UnpackedPackage> UnpackForShow(const std::string& packageFile,
                                             const std::string& workDirectory,
                                             const UnpackCheckpoint& checkpoint) {
  auto package = std::make_shared<const PackageReader>(packageFile);
  const PackageReader& reader = *package;
  if (reader.ReadPackageFlag() != 1) return std::nullopt;
  UnpackedPackage result;
  result.Manifest = ReadManifest(ProfileText(reader.ReadManifest()), ManifestKind::Package);
  // Laying out first finds a damaged package before anything is written.
  std::vector<StoredFile> files =
      LayOutPackage(result.Manifest, reader.ManifestStart(), LayoutExtent::Everything);
  std::erase_if(files, [](const StoredFile& f) { return f.WorkPath.empty(); });
  std::vector<StoredFile> music;
  std::copy_if(files.begin(), files.end(), std::back_inserter(music),
               [](const StoredFile& f) { return f.Role == StoredFileRole::Music; });

  result.WorkDirectory = workDirectory;
  result.ManifestPath = result.WorkDirectory + "/" + std::string(kUnpackedManifestName);
  try {
    PrepareWorkDirectory(workDirectory);
    WriteStoredFiles(reader, music, result.WorkDirectory, checkpoint);
  } catch (...) {
    // The show records the work directory for its teardown only once this returns, so the
    // directory goes here; a full disk must not stay full until the next start.
    try {
      DeleteWorkDirectory(result.WorkDirectory);
    } catch (const std::exception&) {
    }
    throw;
  }
  result.Files = std::move(files);
  result.Package = std::move(package);
  return result;
}

CustomizeContent ReadCustomizeContent(const PackageReader& reader) {
  CustomizeContent content;
  content.ManifestText = reader.ReadManifest();
  content.Content = ReadManifest(ProfileText(content.ManifestText), ManifestKind::Package);
  content.Files = LayOutPackage(content.Content, reader.ManifestStart(), LayoutExtent::Customize);
  return content;
}

}  // namespace morvale
