#pragma once
// Test packages for the settings dialog and the preview: a stand-in player, the stored files
// the dialog and the preview read (readme, banner, preview image, in the order they lie before
// the manifest), the manifest and the 8-byte trailer. Plus picture bytes to store, as text.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "support/BmpWriter.h"
#include "support/PackageBytes.h"
#include "support/ImageFixtures.h"
#include "support/ScratchDirectory.h"

namespace morvale::test {

struct CustomizeFiles {
  std::string readme;   // empty: none
  std::string banner;   // empty: none
  std::string preview;  // empty: none
};

// The package file: player bytes, readme, banner, preview image, manifest, trailer. The
// manifest is given whole; SizeKeys gives the keys that describe the stored files.
inline std::string MakePackage(const std::string& manifest, const CustomizeFiles& files,
                               std::int32_t flag = 1) {
  PackageBytes package;
  package.player = "#!player stand-in\n";
  package.manifest = manifest;
  package.flag = flag;
  // Reading order: the preview lies just before the manifest, the readme first in the file.
  for (const std::string* f : {&files.preview, &files.banner, &files.readme}) package.stored.push_back(*f);
  return package.Bytes();
}

inline std::string SizeKeys(const CustomizeFiles& files, const std::string& bannerType = ".bmp",
                            const std::string& previewType = ".bmp") {
  std::string s = "[CustomizeSettingDlg]\n";
  if (!files.banner.empty())
    s += "BannerFileDiskSize=" + std::to_string(files.banner.size()) + "\nBannerFileType=" + bannerType + "\n";
  if (!files.readme.empty()) s += "TxtFileDiskSize=" + std::to_string(files.readme.size()) + "\n";
  s += "[CustomizePreviewDlg]\n";
  if (!files.preview.empty())
    s += "PreviewImageDiskSize=" + std::to_string(files.preview.size()) +
         "\nPreviewImageType=" + previewType + "\n";
  return s;
}

// The bytes of a 24-bit Windows bitmap file of one colour.
inline std::string SolidBmp(int width, int height, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  ScratchDirectory dir;
  return ReadFileText(WriteSolidBmp(dir / "solid.bmp", width, height, RGB(r, g, b)));
}

// A JPEG file of one colour.
inline std::string SolidJpeg(int width, int height, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  Bitmap image(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      std::uint8_t* p = image.Row(y) + 3 * x;
      p[0] = b, p[1] = g, p[2] = r;
    }
  const std::vector<std::uint8_t> bytes = EncodeJpeg(image, false, 95);
  return std::string(bytes.begin(), bytes.end());
}

// Names of the entries of a directory, for "nothing left behind" checks.
inline std::vector<std::string> EntriesOf(const std::filesystem::path& path) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(path)) names.push_back(e.path().filename().string());
  return names;
}

}  // namespace morvale::test
