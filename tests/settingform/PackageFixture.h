#pragma once
// Test packages for the settings dialog and the preview: a stand-in player, the stored files
// the dialog and the preview read (readme, banner, preview image, in the order they lie before
// the manifest), the manifest and the 8-byte trailer. Plus small picture files to store.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include <jpeglib.h>

namespace morvale::testing {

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
// manifest is given whole; the caller writes the sizes it wants into it (LinesWithSizes helps).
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

// The manifest keys that describe the stored files, for a manifest's text.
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

// A 24-bit Windows bitmap file of one colour.
inline Bytes SolidBmp(int width, int height, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  const int stride = (width * 3 + 3) & ~3;
  const std::int32_t imageSize = stride * height;
  Bytes out = "BM";
  AppendInt32(out, 54 + imageSize);
  AppendInt32(out, 0);
  AppendInt32(out, 54);
  AppendInt32(out, 40);
  AppendInt32(out, width);
  AppendInt32(out, height);
  out += std::string("\x01\x00\x18\x00", 4);  // one plane, 24 bits
  AppendInt32(out, 0);                        // uncompressed
  AppendInt32(out, imageSize);
  AppendInt32(out, 2835);
  AppendInt32(out, 2835);
  AppendInt32(out, 0);
  AppendInt32(out, 0);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      out.push_back(char(b));
      out.push_back(char(g));
      out.push_back(char(r));
    }
    out.append(std::size_t(stride - width * 3), '\0');
  }
  return out;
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

inline void WriteFile(const std::filesystem::path& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), std::streamsize(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

inline Bytes ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A fresh directory for one test, removed with everything in it at the end.
class TempDir {
 public:
  TempDir() {
    std::random_device rd;
    path_ = std::filesystem::temp_directory_path() /
            ("morvale-test-" + std::to_string(rd()) + std::to_string(rd()));
    std::filesystem::create_directories(path_);
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& Path() const { return path_; }
  std::string operator/(const std::string& name) const { return (path_ / name).string(); }
  // Names of the files left in the directory, for "nothing left behind" checks.
  std::vector<std::string> Entries() const { return EntriesOf(path_); }
  static std::vector<std::string> EntriesOf(const std::filesystem::path& path) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(path)) names.push_back(e.path().filename());
    return names;
  }

 private:
  std::filesystem::path path_;
};

}  // namespace morvale::testing
