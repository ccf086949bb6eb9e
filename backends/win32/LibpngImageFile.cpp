// Image files for the tools on Windows, which has no gdk-pixbuf: PNG through libpng (there
// for the decoder already), Windows bitmaps written directly. Both through the file service,
// so that any file name works.
#include <png.h>

#include <cctype>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>

#include "platform/FileSystem.h"
#include "platform/ImageFile.h"

namespace morvale {
namespace {

std::string EncodePng(const Bitmap& bitmap, const std::string& path) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = png_uint_32(bitmap.Width());
  image.height = png_uint_32(bitmap.Height());
  image.format = PNG_FORMAT_BGR;
  // The tools write frames for looking at, not for keeping: speed before size.
  image.flags = PNG_IMAGE_FLAG_FAST;
  const auto stride = png_int_32(bitmap.Stride());
  // Room for the rows stored as they are, which the fast setting never exceeds by much; when
  // libpng needs more it says how much, and the second call has it. Each call frees libpng's
  // state before it returns.
  const std::size_t raw = std::size_t(bitmap.Width() * 3 + 1) * std::size_t(bitmap.Height());
  std::string png(raw + raw / 64 + 4096, '\0');
  png_alloc_size_t size = png.size();
  if (!png_image_write_to_memory(&image, png.data(), &size, 0, bitmap.Row(0), stride, nullptr)) {
    if (size <= png.size()) throw std::runtime_error(path + ": " + image.message);
    png.resize(size);
    image.warning_or_error = 0;
    if (!png_image_write_to_memory(&image, png.data(), &size, 0, bitmap.Row(0), stride, nullptr))
      throw std::runtime_error(path + ": " + image.message);
  }
  png.resize(size);
  return png;
}

void PutLittleEndian(std::string& out, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out += char((value >> (8 * i)) & 0xFF);
}

// A 24-bit bottom-up bitmap: the file header, the BITMAPINFOHEADER, rows padded to 4 bytes.
std::string EncodeBmp(const Bitmap& bitmap) {
  const std::uint32_t width = std::uint32_t(bitmap.Width()), height = std::uint32_t(bitmap.Height());
  const std::uint32_t rowBytes = (width * 3 + 3) & ~3u;
  const std::uint32_t headers = 14 + 40, pixels = rowBytes * height;
  std::string out;
  out.reserve(headers + pixels);
  out += "BM";
  PutLittleEndian(out, headers + pixels, 4);
  PutLittleEndian(out, 0, 4);
  PutLittleEndian(out, headers, 4);
  PutLittleEndian(out, 40, 4);
  PutLittleEndian(out, width, 4);
  PutLittleEndian(out, height, 4);
  PutLittleEndian(out, 1, 2);   // planes
  PutLittleEndian(out, 24, 2);  // bits a pixel
  PutLittleEndian(out, 0, 4);   // BI_RGB
  PutLittleEndian(out, pixels, 4);
  PutLittleEndian(out, 3780, 4);  // 96 dots per inch, in dots a metre
  PutLittleEndian(out, 3780, 4);
  PutLittleEndian(out, 0, 4);
  PutLittleEndian(out, 0, 4);
  for (int y = bitmap.Height() - 1; y >= 0; --y) {
    out.append(reinterpret_cast<const char*>(bitmap.Row(y)), width * 3);
    out.append(rowBytes - width * 3, '\0');
  }
  return out;
}

}  // namespace

void SaveImageFile(const Bitmap& bitmap, const std::string& path) {
  std::string ext = FileExtension(path);
  for (char& ch : ext) ch = char(std::tolower(static_cast<unsigned char>(ch)));
  if (ext != ".png" && ext != ".bmp") throw std::runtime_error(path + ": the output must end in .png or .bmp");
  WriteNewFile(path, ext == ".png" ? EncodePng(bitmap, path) : EncodeBmp(bitmap));
}

}  // namespace morvale
