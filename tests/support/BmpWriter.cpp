#include "support/BmpWriter.h"

#include <cstdint>
#include <fstream>
#include <stdexcept>
#include <vector>

#include "platform/Raster.h"

namespace morvale::test {
namespace {

void Put16(std::vector<char>& out, int v) {
  out.push_back(char(v & 0xFF));
  out.push_back(char((v >> 8) & 0xFF));
}
void Put32(std::vector<char>& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(char((v >> (8 * i)) & 0xFF));
}

}  // namespace

void WriteBmpFile(const std::string& path, const Bitmap& bitmap) {
  const int w = bitmap.Width(), h = bitmap.Height();
  const int rowBytes = (w * 3 + 3) & ~3;
  const std::uint32_t imageSize = std::uint32_t(rowBytes) * std::uint32_t(h);
  std::vector<char> out;
  out.push_back('B');
  out.push_back('M');
  Put32(out, 54 + imageSize);
  Put32(out, 0);
  Put32(out, 54);
  Put32(out, 40);
  Put32(out, std::uint32_t(w));
  Put32(out, std::uint32_t(h));  // bottom-up
  Put16(out, 1);
  Put16(out, 24);
  Put32(out, 0);
  Put32(out, imageSize);
  Put32(out, 2835);
  Put32(out, 2835);
  Put32(out, 0);
  Put32(out, 0);
  for (int y = h - 1; y >= 0; --y) {
    const std::uint8_t* row = bitmap.Row(y);
    out.insert(out.end(), row, row + w * 3);
    out.insert(out.end(), std::size_t(rowBytes - w * 3), '\0');
  }
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(out.data(), std::streamsize(out.size()));
  if (!file) throw std::runtime_error("cannot write " + path);
}

std::string WriteSolidBmp(const std::string& path, int width, int height, TColor colour) {
  Bitmap bitmap(width, height);
  Fill(bitmap, bitmap.Bounds(), colour);
  WriteBmpFile(path, bitmap);
  return path;
}

TColor PixelAt(const Bitmap& bitmap, int x, int y) {
  const std::uint8_t* p = bitmap.Row(y) + 3 * x;
  return RGB(p[2], p[1], p[0]);
}

}  // namespace morvale::test
