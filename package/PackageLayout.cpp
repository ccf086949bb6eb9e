/*
 * Turns a parsed manifest into StoredFile records by giving each size field, in package order, to
 * a LayoutWalker. The walker wraps a ReadCursor that starts at the manifest's offset and appends
 * one record for each nonzero size. The cursor only moves backwards, one size at a time, so each
 * offset depends on every size taken before it. Reordering, adding or dropping a Take shifts all
 * later offsets. FindStoredFile and RoleName work on that list and its roles.
 */
#include "package/PackageLayout.h"

#include "package/PackageReader.h"

namespace morvale {
namespace {

// Holds the output vector by reference, so the vector must outlive the walker; LayOutPackage keeps
// both on its own stack.
class LayoutWalker {
 public:
  LayoutWalker(std::int64_t manifestStart, std::vector<StoredFile>& out)
      : cursor_(manifestStart), out_(out) {}

  // The next stored file, lying before the cursor. Size 0: not stored, the cursor stays.
  void Take(StoredFileRole role, int number, std::string sizeKey, std::int32_t size,
            std::string type, std::string workPath) {
    // The cursor moves before the size-0 return, so a negative size still throws naming sizeKey,
    // while a size of 0 moves nothing and leaves later offsets unchanged.
    std::int64_t offset = cursor_.Take(size, sizeKey);
    if (size == 0) return;
    // The type goes only onto a nonempty work path, so the three customize files keep an empty
    // WorkPath; "pictures/Picture12" with ".jpg" becomes "pictures/Picture12.jpg".
    if (!workPath.empty()) workPath += type;
    out_.push_back({role, number, std::move(sizeKey), offset, size, std::move(type),
                    std::move(workPath)});
  }

 private:
  ReadCursor cursor_;
  std::vector<StoredFile>& out_;
};

}  // namespace

std::vector<StoredFile> LayOutPackage(const Manifest& m, std::int64_t manifestStart,
                                      LayoutExtent extent) {
  std::vector<StoredFile> files;
  LayoutWalker walk(manifestStart, files);
  const auto& preview = m.CustomizePreviewDlg;
  const auto& setting = m.CustomizeSettingDlg;
  // These three come first in both extents, so their offsets agree between layouts. With
  // manifestStart 1000, preview 200 gives offset 800, banner 0 is skipped at 800, and readme 50
  // gives 750.
  walk.Take(StoredFileRole::PreviewImage, 0, "PreviewImageDiskSize", preview.PreviewImageDiskSize,
            preview.PreviewImageType, "");
  walk.Take(StoredFileRole::BannerImage, 0, "BannerFileDiskSize", setting.BannerFileDiskSize,
            setting.BannerFileType, "");
  walk.Take(StoredFileRole::ReadmeText, 0, "TxtFileDiskSize", setting.TxtFileDiskSize, "", "");
  // Later sizes are never checked in this extent, so a damaged music or picture size cannot throw
  // here.
  if (extent == LayoutExtent::Customize) return files;

  // Musics follow manifest order and carry their Number field, not their index.
  for (const ManifestMusic& music : m.Musics)
    walk.Take(StoredFileRole::Music, music.Number, MusicKey(music.Number, "Size"), music.Size,
              music.Type, "musics/Music" + std::to_string(music.Number));
  // Only mode 2 reads the background size; for any other mode it moves nothing.
  if (m.Background.BackgroundMod == 2)
    walk.Take(StoredFileRole::BackgroundImage, 0, "BackgroundImageDiskSize",
              m.Background.BackgroundImageDiskSize, m.Background.BackgroundImageType,
              "background/background");
  walk.Take(StoredFileRole::SplashImage, 0, "SplashDiskSize", m.Splash.SplashDiskSize,
            m.Splash.SplashScreenImageType, "splash/splash");
  // Each sound lies just before its picture, so the two Takes must stay paired in this order; the
  // index, from 0, is the number.
  for (int i = 0; i < static_cast<int>(m.Pictures.size()); ++i) {
    const ManifestPicture& p = m.Pictures[static_cast<std::size_t>(i)];
    walk.Take(StoredFileRole::Picture, i, PictureKey(i, "DiskSize"), p.FileDiskSize, p.FileType,
              "pictures/Picture" + std::to_string(i));
    walk.Take(StoredFileRole::PictureSound, i, PictureSoundKey(i, "DiskSize"), p.FileSoundDiskSize,
              p.FileSoundType, "pictures/PictureSound" + std::to_string(i));
  }
  return files;
}

// A linear search for the first match. The pointer points into files and becomes invalid when that
// vector is destroyed or reallocated.
const StoredFile* FindStoredFile(const std::vector<StoredFile>& files, StoredFileRole role,
                                 int number) {
  for (const StoredFile& f : files)
    if (f.Role == role && f.Number == number) return &f;
  return nullptr;
}

const char* RoleName(StoredFileRole role) {
  switch (role) {
    case StoredFileRole::PreviewImage: return "preview image";
    case StoredFileRole::BannerImage: return "banner image";
    case StoredFileRole::ReadmeText: return "readme text";
    case StoredFileRole::Music: return "music";
    case StoredFileRole::BackgroundImage: return "background image";
    case StoredFileRole::SplashImage: return "splash image";
    case StoredFileRole::Picture: return "picture";
    case StoredFileRole::PictureSound: return "picture sound";
  }
  // An enum value outside the listed cases falls through the switch to this generic name.
  return "stored file";
}

}  // namespace morvale
