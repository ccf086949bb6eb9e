/*
 * Makes image files for the decoder tests as Bytes in memory, either by hand or through libjpeg
 * and giflib. WriteBmp lays out a file header, an info header of the chosen size, optional masks
 * and a palette, then either the given RLE codes or rows packed from a per-pixel callback. The
 * JPEG encoders share Compress. The EXIF helpers build a small TIFF block and splice it in as an
 * APP1 segment after the start marker. EncodeGif streams frames through giflib into a vector.
 */
#include "support/ImageFixtures.h"

// clang-format off
#include <cstdio>
#include <jpeglib.h>
// clang-format on
#include <gif_lib.h>

#include <fstream>
#include <iterator>
#include <stdexcept>

namespace morvale::test {

namespace {

void Put16(Bytes& b, std::uint32_t v) {
  b.push_back(std::uint8_t(v));
  b.push_back(std::uint8_t(v >> 8));
}
void Put32(Bytes& b, std::uint32_t v) {
  Put16(b, v & 0xFFFF);
  Put16(b, v >> 16);
}

}  // namespace

Bytes WriteBmp(const BmpLayout& l, const std::optional<Bytes>& rleCodes) {
  // A 12-byte info header is the core form, with 16-bit width and height and 3-byte palette
  // entries.
  const bool core = l.infoSize == 12;
  // Compression 3 carries three colour masks. An info header of 52 bytes or more holds them inside
  // itself; a shorter one needs them right after it.
  const bool masksAfter = l.compression == 3 && l.infoSize < 52;
  const std::uint32_t paletteBytes = std::uint32_t(l.palette.size()) * (core ? 3 : 4);
  // Pixel data starts after the 14-byte file header, the info header, any trailing masks and the
  // palette; for example, a 40-byte header with 2 palette entries gives 14 + 40 + 8 = 62.
  const std::uint32_t offset = 14 + l.infoSize + (masksAfter ? 12 : 0) + paletteBytes;
  const bool rle = rleCodes.has_value();
  // Rows are padded to a multiple of 4 bytes: width 5 at 24 bits gives (120 + 31) / 32 * 4 = 16
  // bytes.
  const std::uint32_t stride = (std::uint32_t(l.width) * l.bitsPerPixel + 31) / 32 * 4;
  // With RLE codes the image size is their length, not stride times height.
  const std::uint32_t imageBytes = rle ? std::uint32_t(rleCodes->size()) : stride * std::uint32_t(l.height);
  Bytes b = {'B', 'M'};
  Put32(b, offset + imageBytes);
  Put32(b, 0);
  Put32(b, offset);
  Put32(b, l.infoSize);
  if (core) {
    Put16(b, std::uint32_t(l.width));
    Put16(b, std::uint32_t(l.height));
    Put16(b, 1);
    Put16(b, std::uint32_t(l.bitsPerPixel));
  } else {
    Put32(b, std::uint32_t(l.width));
    Put32(b, std::uint32_t(l.topDown ? -l.height : l.height));
    Put16(b, 1);
    Put16(b, std::uint32_t(l.bitsPerPixel));
    Put32(b, l.compression);
    Put32(b, imageBytes);
    // 2835 pixels per metre, about 72 per inch, for both resolutions.
    Put32(b, 2835);
    Put32(b, 2835);
    Put32(b, l.coloursUsed);
    Put32(b, 0);
    // Counts the 40 bytes of standard fields written so far; any larger infoSize is padded with
    // zeros below.
    std::size_t written = 40;
    if (l.infoSize >= 52) {
      for (int i = 0; i < 3; ++i) Put32(b, i < int(l.masks.size()) ? l.masks[std::size_t(i)] : 0);
      written += 12;
    }
    b.resize(b.size() + (l.infoSize - written), 0);
    if (masksAfter)
      for (int i = 0; i < 3; ++i) Put32(b, l.masks[std::size_t(i)]);
  }
  for (const auto& c : l.palette) {
    b.insert(b.end(), c.begin(), c.end());
    // Palette entries are written as given, each followed by a zero fourth byte except in the core
    // form.
    if (!core) b.push_back(0);
  }
  if (rle) {
    b.insert(b.end(), rleCodes->begin(), rleCodes->end());
    return b;
  }
  for (int r = 0; r < l.height; ++r) {
    // Bottom-up files store the bottom row first, so file row r holds picture row height - 1 - r.
    const int y = l.topDown ? r : l.height - 1 - r;
    Bytes row(stride, 0);
    for (int x = 0; x < l.width; ++x) {
      const std::uint32_t v = l.value(x, y);
      switch (l.bitsPerPixel) {
        // The value's low byte goes first, so 0xRRGGBB is stored as blue, green, red.
        case 24: row[std::size_t(x) * 3] = std::uint8_t(v), row[std::size_t(x) * 3 + 1] = std::uint8_t(v >> 8), row[std::size_t(x) * 3 + 2] = std::uint8_t(v >> 16); break;
        case 32: for (int k = 0; k < 4; ++k) row[std::size_t(x) * 4 + std::size_t(k)] = std::uint8_t(v >> (8 * k)); break;
        case 16: row[std::size_t(x) * 2] = std::uint8_t(v), row[std::size_t(x) * 2 + 1] = std::uint8_t(v >> 8); break;
        default: {
          const int bits = l.bitsPerPixel, perByte = 8 / bits;
          // Below 8 bits, pixels fill each byte from its top bits: at 4 bits x = 0 is shifted left
          // by 4 and x = 1 by 0, and at 1 bit x = 0 is shifted by 7.
          row[std::size_t(x / perByte)] |= std::uint8_t(v << (8 - bits * (x % perByte + 1)));
        }
      }
    }
    b.insert(b.end(), row.begin(), row.end());
  }
  return b;
}

namespace {

Bytes Compress(int width, int height, int components, J_COLOR_SPACE space, bool progressive, int quality,
               const std::function<void(int y, JSAMPLE* row)>& fill) {
  jpeg_compress_struct cinfo;
  jpeg_error_mgr err;
  cinfo.err = jpeg_std_error(&err);
  jpeg_create_compress(&cinfo);
  unsigned char* out = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&cinfo, &out, &size);
  cinfo.image_width = JDIMENSION(width);
  cinfo.image_height = JDIMENSION(height);
  cinfo.input_components = components;
  cinfo.in_color_space = space;
  // jpeg_set_defaults reads in_color_space, so it has to come after the input fields are set.
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, quality, TRUE);
  // Full colour resolution, so flat colours come back without bleeding at their edges.
  cinfo.comp_info[0].h_samp_factor = cinfo.comp_info[0].v_samp_factor = 1;
  if (progressive) jpeg_simple_progression(&cinfo);
  jpeg_start_compress(&cinfo, TRUE);
  std::vector<JSAMPLE> row(std::size_t(width) * std::size_t(components));
  while (cinfo.next_scanline < cinfo.image_height) {
    fill(int(cinfo.next_scanline), row.data());
    JSAMPROW p = row.data();
    jpeg_write_scanlines(&cinfo, &p, 1);
  }
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  Bytes bytes(out, out + size);
  free(out);
  return bytes;
}

}  // namespace

Bytes EncodeJpeg(const Bitmap& image, bool progressive, int quality) {
  // JCS_EXT_BGR lets libjpeg take the bitmap's blue, green, red rows as they are.
  return Compress(image.Width(), image.Height(), 3, JCS_EXT_BGR, progressive, quality,
                  [&](int y, JSAMPLE* row) { std::copy(image.Row(y), image.Row(y) + image.Width() * 3, row); });
}

Bytes EncodeGreyJpeg(int width, int height, const std::function<std::uint8_t(int, int)>& grey) {
  return Compress(width, height, 1, JCS_GRAYSCALE, false, 100, [&](int y, JSAMPLE* row) {
    for (int x = 0; x < width; ++x) row[x] = grey(x, y);
  });
}

namespace {

// A TIFF structure as an EXIF block holds it, written in either byte order.
struct TiffWriter {
  bool bigEndian;
  Bytes bytes;
  explicit TiffWriter(bool big) : bigEndian(big), bytes(big ? Bytes{'M', 'M'} : Bytes{'I', 'I'}) {}
  void U16(std::uint32_t v) {
    const std::uint8_t lo = std::uint8_t(v), hi = std::uint8_t(v >> 8);
    if (bigEndian) bytes.insert(bytes.end(), {hi, lo});
    else bytes.insert(bytes.end(), {lo, hi});
  }
  void U32(std::uint32_t v) {
    if (bigEndian) U16(v >> 16), U16(v & 0xFFFF);
    else U16(v & 0xFFFF), U16(v >> 16);
  }
};

// The JPEG file with an APP1 "Exif\0\0" segment holding tiff right after its start.
Bytes WithExifSegment(const Bytes& jpeg, const Bytes& tiff) {
  // Marker FF E1, a two-byte length filled in below, then the Exif identifier with its two zero
  // bytes.
  Bytes segment = {0xFF, 0xE1, 0, 0, 'E', 'x', 'i', 'f', 0, 0};
  segment.insert(segment.end(), tiff.begin(), tiff.end());
  // The length counts its own two bytes and the payload but not the marker, hence size minus 2.
  const std::size_t length = segment.size() - 2;
  segment[2] = std::uint8_t(length >> 8), segment[3] = std::uint8_t(length);
  // The first two bytes are the start-of-image marker, and the segment goes right after them.
  Bytes out(jpeg.begin(), jpeg.begin() + 2);
  out.insert(out.end(), segment.begin(), segment.end());
  out.insert(out.end(), jpeg.begin() + 2, jpeg.end());
  return out;
}

}  // namespace

Bytes WithExifOrientation(const Bytes& jpeg, int orientation, bool bigEndian) {
  // A TIFF header and one directory holding the orientation alone.
  TiffWriter t(bigEndian);
  t.U16(42);
  t.U32(8);
  t.U16(1);
  // Tag 0x0112 of type 3 (16-bit) with count 1 keeps its value inside the 4-byte value field, so
  // the value is followed by a zero 16-bit word.
  t.U16(0x0112), t.U16(3), t.U32(1), t.U16(std::uint32_t(orientation)), t.U16(0);
  t.U32(0);
  return WithExifSegment(jpeg, t.bytes);
}

Bytes WithExifDateTaken(const Bytes& jpeg, const std::string& date, bool bigEndian) {
  // The first directory (at 8) points to the EXIF directory (at 26), whose one entry points to
  // the text (at 44).
  TiffWriter t(bigEndian);
  t.U16(42);
  t.U32(8);
  t.U16(1);
  // Tag 0x8769 of type 4 (32-bit) holds the offset of the EXIF directory: 8 + 2 + 12 + 4 = 26.
  t.U16(0x8769), t.U16(4), t.U32(1), t.U32(26);
  t.U32(0);
  t.U16(1);
  // Tag 0x9003 is of type 2 (text), and its count includes the closing zero; 26 + 2 + 12 + 4 = 44
  // puts the text right after this directory.
  t.U16(0x9003), t.U16(2), t.U32(std::uint32_t(date.size() + 1)), t.U32(44);
  t.U32(0);
  t.bytes.insert(t.bytes.end(), date.begin(), date.end());
  t.bytes.push_back(0);
  return WithExifSegment(jpeg, t.bytes);
}

Bytes EncodeAdobeCmykJpeg(int width, int height, const std::function<std::array<std::uint8_t, 4>(int, int)>& inverted) {
  return Compress(width, height, 4, JCS_CMYK, false, 100, [&](int y, JSAMPLE* row) {
    for (int x = 0; x < width; ++x) {
      const auto c = inverted(x, y);
      std::copy(c.begin(), c.end(), row + x * 4);
    }
  });
}

namespace {

int WriteOutput(GifFileType* gif, const GifByteType* data, int length) {
  auto* out = static_cast<Bytes*>(gif->UserData);
  out->insert(out->end(), data, data + length);
  return length;
}

ColorMapObject* MakeMap(const std::vector<std::array<std::uint8_t, 3>>& palette) {
  // An empty palette gives a null map.
  if (palette.empty()) return nullptr;
  // GIF colour maps have a power-of-two size of at least 2, so 5 colours give 8, with the extra
  // entries black.
  int size = 2;
  while (size < int(palette.size())) size *= 2;
  std::vector<GifColorType> colours(std::size_t(size), GifColorType{0, 0, 0});
  for (std::size_t i = 0; i < palette.size(); ++i) colours[i] = {palette[i][0], palette[i][1], palette[i][2]};
  return GifMakeMapObject(size, colours.data());
}

}  // namespace

Bytes EncodeGif(int screenWidth, int screenHeight, const std::vector<std::array<std::uint8_t, 3>>& globalPalette,
                const std::vector<GifFrame>& frames) {
  Bytes out;
  int error = 0;
  GifFileType* gif = EGifOpen(&out, WriteOutput, &error);
  if (!gif) throw std::runtime_error("EGifOpen failed");
  EGifSetGifVersion(gif, true);
  ColorMapObject* global = MakeMap(globalPalette);
  EGifPutScreenDesc(gif, screenWidth, screenHeight, 8, 0, global);
  for (const GifFrame& f : frames) {
    // A graphics control block is written only for frames with a transparent index; a negative
    // index means none.
    if (f.transparent >= 0) {
      GraphicsControlBlock gcb{};
      gcb.TransparentColor = f.transparent;
      gcb.DisposalMode = DISPOSAL_UNSPECIFIED;
      GifByteType ext[4];
      const std::size_t n = EGifGCBToExtension(&gcb, ext);
      EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, int(n), ext);
    }
    ColorMapObject* local = MakeMap(f.localPalette);
    EGifPutImageDesc(gif, f.left, f.top, f.width, f.height, f.interlace, local);
    std::vector<GifPixelType> line(std::size_t(f.width));
    // Interlaced images are written in the order of their four passes.
    std::vector<int> order;
    if (f.interlace) {
      // Pass 1 takes rows 0, 8, 16 and so on, pass 2 rows 4, 12, pass 3 rows 2, 6, 10, and pass 4
      // the odd rows; 8 rows go out as 0, 4, 2, 6, 1, 3, 5, 7.
      const int start[] = {0, 4, 2, 1}, step[] = {8, 8, 4, 2};
      for (int p = 0; p < 4; ++p)
        for (int y = start[p]; y < f.height; y += step[p]) order.push_back(y);
    } else {
      for (int y = 0; y < f.height; ++y) order.push_back(y);
    }
    for (int y : order) {
      for (int x = 0; x < f.width; ++x) line[std::size_t(x)] = f.index(x, y);
      EGifPutLine(gif, line.data(), f.width);
    }
    GifFreeMapObject(local);
  }
  EGifCloseFile(gif, &error);
  GifFreeMapObject(global);
  return out;
}

void WriteFile(const std::string& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  // The check comes after the write, so a failed open and a failed write both throw.
  if (!out) throw std::runtime_error("cannot write " + path);
}

Bytes ReadFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

}  // namespace morvale::test
