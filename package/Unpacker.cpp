#include "package/Unpacker.h"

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

}  // namespace

void WriteStoredFiles(const PackageReader& reader, const std::vector<StoredFile>& files,
                      const std::string& directory, const UnpackCheckpoint& checkpoint) {
  WriteNewFile(directory + "/" + std::string(kUnpackedManifestName), reader.ReadManifest());
  for (const StoredFile& f : files) {
    if (checkpoint) checkpoint();
    const std::string relative = RelativePath(f);
    const std::string sub = directory + "/" + relative.substr(0, relative.find('/'));
    MakePrivateDirectoryIfMissing(sub);
    reader.CopyTo(f.Offset, f.Size, directory + "/" + relative, checkpoint);
  }
}

std::optional<UnpackedPackage> UnpackForShow(const std::string& packageFile,
                                             const std::string& workDirectory,
                                             const UnpackCheckpoint& checkpoint) {
  PackageReader reader(packageFile);
  if (reader.ReadPackageFlag() != 1) return std::nullopt;
  UnpackedPackage result;
  result.Manifest = ReadManifest(ProfileText(reader.ReadManifest()), ManifestKind::Package);
  // Laying out first finds a damaged package before anything is written.
  std::vector<StoredFile> files =
      LayOutPackage(result.Manifest, reader.ManifestStart(), LayoutExtent::Everything);
  std::erase_if(files, [](const StoredFile& f) { return f.WorkPath.empty(); });

  result.WorkDirectory = PrepareWorkDirectory(workDirectory);
  result.ManifestPath = result.WorkDirectory + "/" + std::string(kUnpackedManifestName);
  WriteStoredFiles(reader, files, result.WorkDirectory, checkpoint);
  result.Files = std::move(files);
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
