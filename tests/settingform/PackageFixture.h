#pragma once
// Test packages for the settings dialog and the preview: a stand-in player, the stored files
// the dialog and the preview read (readme, banner, preview image, in the order they lie before
// the manifest), the manifest and the 8-byte trailer. Plus picture bytes to store.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <jpeglib.h>

#include "support/BmpWriter.h"
#include "support/ScratchDirectory.h"

namespace morvale::test {

using Bytes = std::string;

struct CustomizeFiles {
  Bytes readme;   // empty: none
  Bytes banner;   // empty: none
  Bytes preview;  // empty: none
};

inline void AppendInt32(Bytes& out, std::int32_t v) {
  auto u = static_cast<std::uint32_t>(v);
  for (int i = 0; i < 4; ++i) out.push_back(char((u >> (8 * i)) & 0xFF));
}

// The package file: player bytes, readme, banner, preview image, manifest, trailer. The
// manifest is given whole; SizeKeys gives the keys that describe the stored files.
inline Bytes MakePackage(const std::string& manifest, const CustomizeFiles& files,
                         std::int32_t flag = 1) {
  Bytes out = "#!player stand-in\n";
  out += files.readme;
  out += files.banner;
  out += files.preview;
  out += manifest;
  AppendInt32(out, std::int32_t(manifest.size()));
  AppendInt32(out, flag);
  return out;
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
inline Bytes SolidBmp(int width, int height, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  ScratchDirectory dir;
  return ReadFileText(WriteSolidBmp(dir / "solid.bmp", width, height, RGB(r, g, b)));
}

// A baseline JPEG of one colour (libjpeg), quality 95.
inline Bytes SolidJpeg(int width, int height, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  jpeg_compress_struct cinfo;
  jpeg_error_mgr jerr;
  cinfo.err = jpeg_std_error(&jerr);
  jpeg_create_compress(&cinfo);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&cinfo, &buffer, &size);
  cinfo.image_width = JDIMENSION(width);
  cinfo.image_height = JDIMENSION(height);
  cinfo.input_components = 3;
  cinfo.in_color_space = JCS_RGB;
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, 95, TRUE);
  jpeg_start_compress(&cinfo, TRUE);
  std::vector<unsigned char> row(std::size_t(width) * 3);
  for (int x = 0; x < width; ++x) {
    row[3 * x] = r;
    row[3 * x + 1] = g;
    row[3 * x + 2] = b;
  }
  while (cinfo.next_scanline < cinfo.image_height) {
    JSAMPROW rows[1] = {row.data()};
    jpeg_write_scanlines(&cinfo, rows, 1);
  }
  jpeg_finish_compress(&cinfo);
  Bytes out(reinterpret_cast<char*>(buffer), size);
  jpeg_destroy_compress(&cinfo);
  std::free(buffer);
  return out;
}

// Names of the entries of a directory, for "nothing left behind" checks.
inline std::vector<std::string> EntriesOf(const std::filesystem::path& path) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(path)) names.push_back(e.path().filename());
  return names;
}

}  // namespace morvale::test
