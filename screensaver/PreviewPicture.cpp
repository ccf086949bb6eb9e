/*
 * Gives the preview its picture: the manifest is read, the stored files are laid out as far as the
 * customize extent, and the preview image is decoded from the reader's bytes; no image, or any
 * exception on the way, gives the built-in picture instead.
 */
#include "screensaver/PreviewPicture.h"

#include <cstdio>
#include <exception>
#include <optional>

#include "package/Manifest.h"
#include "package/PackageLayout.h"
#include "package/PackageReader.h"
#include "platform/IniFile.h"
#include "raster/Raster.h"
#include "screensaver/PreviewBuiltinPicture.h"
#include "settingform/StoredPicture.h"

namespace morvale {

namespace {

std::optional<Bitmap> LoadPackagePreview(const std::string& packageFile) {
  PackageReader reader(packageFile);
  const ProfileText manifestText(reader.ReadManifest());
  const Manifest manifest = ReadManifest(manifestText, ManifestKind::Package);
  // A stored size of zero means the package has no preview, so the layout is never computed.
  if (manifest.CustomizePreviewDlg.PreviewImageDiskSize == 0) return std::nullopt;

  const std::vector<StoredFile> files = LayOutPackage(manifest, reader.ManifestStart(), LayoutExtent::Customize);
  const StoredFile* preview = FindStoredFile(files, StoredFileRole::PreviewImage);
  if (!preview) return std::nullopt;
  // Decoded from the package's bytes: no scratch file, so a private directory that cannot be
  // written does not cost the preview its picture.
  if (auto picture = DecodeStoredPicture(reader, *preview)) return picture->Image();
  return std::nullopt;
}

}  // namespace

Bitmap LoadPreviewPicture(const std::string& packageFile) {
  try {
    if (auto picture = LoadPackagePreview(packageFile)) return std::move(*picture);
  } catch (const std::exception& e) {
    // Logged and dropped, so a damaged package costs the preview only its own picture.
    std::fprintf(stderr, "morvalesaver: preview: %s\n", e.what());
  }
  return MakeBuiltinPreviewPicture();
}

Bitmap StretchToPreviewArea(const Bitmap& picture, const Rect& area) {
  Bitmap out(area.Width(), area.Height());
  // The whole picture goes onto the whole output, so its proportions follow the area's.
  CopyRect(out, out.Bounds(), picture, picture.Bounds());
  return out;
}

}  // namespace morvale
