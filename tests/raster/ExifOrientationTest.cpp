/*
 * Tests how EXIF data in JPEGs is read and applied. The orientation-tag parser is checked against
 * sound and damaged TIFF blocks, and the row placer against every orientation and band size. JPEG
 * decoding is checked for RGB and Adobe CMYK files, and on POSIX against ImageMagick's
 * `-auto-orient`. The date-taken reader is checked on whole and truncated blocks. `Asymmetric`
 * builds the source pictures, and `Exif` builds APP1 bodies byte by byte so that each header field
 * can be corrupted on its own.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>

#include "raster/Picture.h"
#include "raster/UprightRows.h"
#include "raster/decoders/ExifOrientation.h"
#include "raster/decoders/JpegDecoder.h"
#include "support/DecoderChecks.h"
#include "support/ImageFixtures.h"
#include "support/ScratchDirectory.h"

namespace morvale {
namespace {

using test::Bytes;

// A picture whose every pixel differs from its neighbours and whose turns all differ, taller
// than one band of decoded rows.
Bitmap Asymmetric(int w, int h) {
  // The third channel is bright only in the top-left third-by-half, so no flip or turn maps the
  // picture onto itself; the first two channels wrap through the uint8_t cast (x = 50 gives 300,
  // stored as 44).
  Bitmap b(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      std::uint8_t* p = b.Row(y) + x * 3;
      p[0] = std::uint8_t(6 * x), p[1] = std::uint8_t(11 * y), p[2] = std::uint8_t(x < w / 3 && y < h / 2 ? 250 : 40);
    }
  return b;
}

#ifndef _WIN32  // ImageMagick is run through the POSIX shell
// A binary PPM as ImageMagick writes it, as a bitmap.
Bitmap ReadPpm(const Bytes& ppm) {
  std::istringstream in(std::string(ppm.begin(), ppm.end()));
  std::string magic;
  int w = 0, h = 0, max = 0;
  in >> magic >> w >> h >> max;
  // Consumes the single whitespace byte after the maxval, so the raster starts on its first byte;
  // without it every pixel would be shifted by one byte.
  in.get();
  if (magic != "P6" || max != 255) throw std::runtime_error("not an 8-bit PPM");
  Bitmap b(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      char rgb[3];
      in.read(rgb, 3);
      std::uint8_t* p = b.Row(y) + x * 3;
      // The PPM's R, G, B bytes go to p[2], p[1], p[0], the reverse of the file's order.
      p[0] = std::uint8_t(rgb[2]), p[1] = std::uint8_t(rgb[1]), p[2] = std::uint8_t(rgb[0]);
    }
  // A short read sets the stream's fail state, so one check after the loop covers every pixel.
  if (!in) throw std::runtime_error("PPM cut short");
  return b;
}

TEST(JpegOrientation, EveryOrientationStandsUpAsImageMagickTurnsIt) {
  test::ScratchDirectory dir;
  // The 83×70 size keeps the sides unequal, so orientations 5 to 8, which swap them, are told
  // apart by width alone.
  const Bytes stored = test::EncodeJpeg(Asymmetric(83, 70));
  // Each orientation is written with both TIFF byte orders.
  for (bool bigEndian : {false, true})
    for (int orientation = 1; orientation <= 8; ++orientation) {
      SCOPED_TRACE("orientation " + std::to_string(orientation) + (bigEndian ? " (big-endian)" : ""));
      const std::string jpeg = dir / ("o" + std::to_string(orientation) + ".jpg"), ppm = dir / "upright.ppm";
      test::WriteFile(jpeg, test::WithExifOrientation(stored, orientation, bigEndian));
      const std::string command = "convert '" + jpeg + "' -auto-orient -depth 8 'ppm:" + ppm + "'";
      ASSERT_EQ(std::system(command.c_str()), 0) << command;
      const Bitmap want = ReadPpm(test::ReadFileBytes(ppm));
      // Through the decoding every part of the show uses.
      const Bitmap got = Picture::Decode(test::ReadFileBytes(jpeg), jpeg).Image();
      EXPECT_EQ(got.Width(), orientation >= 5 ? 70 : 83);
      EXPECT_TRUE(test::HasPixels(got, want.Width(), want.Height(), [&](int x, int y) { return test::PixelAt(want, x, y); }, 2));
    }
}
#endif

// Rows arrive in bands of any size; each stored pixel lands where the orientation puts it.
TEST(UprightRows, PlacesBandsOfStoredRowsForEveryOrientation) {
  const int w = 7, h = 5;
  const Bitmap stored = Asymmetric(w, h);
  // Maps an upright output pixel to the stored pixel it must come from; index 0 is null because
  // orientations start at 1. For orientation 6 the output is 5×7, and output (0,0) takes stored
  // (0, 4), the bottom-left corner: a clockwise quarter turn.
  const std::function<std::pair<int, int>(int, int)> storedPixel[9] = {
      nullptr,
      [&](int x, int y) { return std::pair{x, y}; },
      [&](int x, int y) { return std::pair{w - 1 - x, y}; },
      [&](int x, int y) { return std::pair{w - 1 - x, h - 1 - y}; },
      [&](int x, int y) { return std::pair{x, h - 1 - y}; },
      [&](int x, int y) { return std::pair{y, x}; },
      [&](int x, int y) { return std::pair{y, h - 1 - x}; },
      [&](int x, int y) { return std::pair{w - 1 - y, h - 1 - x}; },
      [&](int x, int y) { return std::pair{w - 1 - y, x}; },
  };
  for (int orientation = 1; orientation <= 8; ++orientation)
    for (int band : {1, 2, 3, 5, 8}) {
      SCOPED_TRACE("orientation " + std::to_string(orientation) + ", bands of " + std::to_string(band));
      const UprightRows upright(orientation, w, h);
      Bitmap out(upright.Width(), upright.Height());
      for (int first = 0; first < h; first += band)
        upright.Place(out, first, stored.Row(first), stored.Stride(), std::min(band, h - first));
      EXPECT_EQ(upright.Upright(), orientation == 1);
      EXPECT_TRUE(test::HasPixels(out, orientation >= 5 ? h : w, orientation >= 5 ? w : h, [&](int x, int y) {
        const auto [sx, sy] = storedPixel[orientation](x, y);
        return test::PixelAt(stored, sx, sy);
      }));
    }
}

TEST(JpegOrientation, CmykPicturesTurnToo) {
  const Bytes cmyk = test::EncodeAdobeCmykJpeg(8, 4, [](int x, int) {
    return x < 4 ? std::array<std::uint8_t, 4>{255, 0, 0, 255} : std::array<std::uint8_t, 4>{255, 255, 255, 255};
  });
  // Stored red on the left and white on the right; a clockwise quarter turn puts red on top.
  const Bitmap b = DecodeJpeg(test::WithExifOrientation(cmyk, 6));
  // The stored 8×4 picture comes out 4×8 after orientation 6.
  EXPECT_TRUE(test::HasPixels(b, 4, 8, [](int, int y) { return y < 4 ? RGB(255, 0, 0) : RGB(255, 255, 255); }, 4));
}

// The body of an APP1 segment: "Exif\0\0" and a TIFF structure with one directory.
struct Entry {
  std::uint16_t tag, type;
  std::uint32_t count;
  std::uint16_t value;
};
// `ifd`, `declaredEntries` and `magic` exist so that tests can break one field at a time; SIZE_MAX
// means the true entry count. Each entry is 12 bytes: tag, type, count, a 16-bit value and 16 bits
// of padding. The directory ends with a zero next-directory offset.
Bytes Exif(const std::vector<Entry>& entries, bool bigEndian = false, std::uint32_t ifd = 8,
           std::size_t declaredEntries = SIZE_MAX, std::uint16_t magic = 42) {
  Bytes b = {'E', 'x', 'i', 'f', 0, 0};
  auto put16 = [&](std::uint32_t v) {
    if (bigEndian) b.insert(b.end(), {std::uint8_t(v >> 8), std::uint8_t(v)});
    else b.insert(b.end(), {std::uint8_t(v), std::uint8_t(v >> 8)});
  };
  auto put32 = [&](std::uint32_t v) {
    // The two halves are written in the file's byte order: the high half first for "MM", the low
    // half first for "II".
    if (bigEndian) put16(v >> 16), put16(v & 0xFFFF);
    else put16(v & 0xFFFF), put16(v >> 16);
  };
  b.insert(b.end(), {std::uint8_t(bigEndian ? 'M' : 'I'), std::uint8_t(bigEndian ? 'M' : 'I')});
  put16(magic);
  // The default offset of 8 places the directory right after the 8-byte TIFF header written above,
  // since offsets count from that header.
  put32(ifd);
  put16(std::uint32_t(declaredEntries == SIZE_MAX ? entries.size() : declaredEntries));
  for (const Entry& e : entries) put16(e.tag), put16(e.type), put32(e.count), put16(e.value), put16(0);
  put32(0);
  return b;
}

TEST(ExifOrientation, ReadsTheTagAndIgnoresEverythingElse) {
  const Entry width{0x0100, 3, 1, 640}, make{0x010F, 2, 4, 0};
  Bytes cut = Exif({width, make, {0x0112, 3, 1, 6}});
  // Three entries make 56 bytes (6 + 8 + 2 + 36 + 4); the orientation entry spans bytes 40 to 51,
  // so keeping 46 bytes ends the block six bytes into it.
  cut.resize(cut.size() - 10);  // in the middle of the orientation entry
  Bytes wrongOrder = Exif({{0x0112, 3, 1, 6}});
  // Bytes 6 and 7 are the byte-order mark that follows "Exif\0\0"; "IM" is neither "II" nor "MM".
  wrongOrder[6] = 'I', wrongOrder[7] = 'M';
  const struct {
    const char* name;
    Bytes payload;
    int orientation;
  } cases[] = {
      {"little-endian", Exif({{0x0112, 3, 1, 6}}), 6},
      {"big-endian", Exif({{0x0112, 3, 1, 8}}, true), 8},
      {"after other tags", Exif({width, make, {0x0112, 3, 1, 3}}), 3},
      {"no orientation", Exif({width, make}), 1},
      {"not EXIF (XMP)", Bytes{'h', 't', 't', 'p', ':', '/', '/', 'n', 's', '.', 'a', 'd', 'o', 'b', 'e'}, 1},
      {"EXIF header alone", Bytes{'E', 'x', 'i', 'f', 0, 0}, 1},
      {"unknown byte order", wrongOrder, 1},
      {"not a TIFF header", Exif({{0x0112, 3, 1, 6}}, false, 8, SIZE_MAX, 43), 1},
      {"directory past the end", Exif({{0x0112, 3, 1, 6}}, false, 0xFFFFFFF0u), 1},
      {"directory at the last offset", Exif({{0x0112, 3, 1, 6}}, false, 0xFFFFFFFFu), 1},
      {"more entries claimed than stored", Exif({width}, false, 8, 0xFFFF), 1},
      {"cut in the orientation entry", cut, 1},
      {"orientation 0", Exif({{0x0112, 3, 1, 0}}), 1},
      {"orientation 9", Exif({{0x0112, 3, 1, 9}}), 1},
      {"orientation as a LONG", Exif({{0x0112, 4, 1, 6}}), 1},
      {"orientation with no values", Exif({{0x0112, 3, 0, 6}}), 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each malformed or missing case must come back as 1, the upright orientation.
    EXPECT_EQ(ExifOrientation(c.payload), c.orientation);
  }
}

// When a photo was taken, for `morvale-pack new --order taken`: found through the EXIF
// directory's pointer, every offset checked, and nothing for a damaged or clockless block.
TEST(ExifDateTaken, ReadsTheDateOrNothing) {
  const Bytes jpeg = test::EncodeJpeg(Asymmetric(8, 8));
  const Bytes little = test::WithExifDateTaken(jpeg, "2023:07:14 18:05:09");
  const Bytes big = test::WithExifDateTaken(jpeg, "1999:12:31 23:59:59", true);
  auto cut = [](const Bytes& b, std::size_t drop) {
    Bytes out(b);
    // The segment's length shrinks with it, so the block ends early rather than the file.
    const std::size_t length = (std::size_t(out[4]) << 8 | out[5]) - drop;
    out[4] = std::uint8_t(length >> 8), out[5] = std::uint8_t(length);
    out.erase(out.begin() + std::ptrdiff_t(4 + length), out.begin() + std::ptrdiff_t(4 + length + drop));
    return out;
  };
  const struct {
    const char* what;
    Bytes file;
    const char* date;
  } cases[] = {
      {"little-endian", little, "2023:07:14 18:05:09"},
      {"big-endian", big, "1999:12:31 23:59:59"},
      {"no EXIF block", jpeg, ""},
      {"an orientation only", test::WithExifOrientation(jpeg, 6), ""},
      {"a camera without a clock", test::WithExifDateTaken(jpeg, "    :  :     :  :  "), ""},
      {"zeros", test::WithExifDateTaken(jpeg, "0000:00:00 00:00:00"), ""},
      {"the text cut off", cut(little, 8), ""},
      {"the directory cut off", cut(little, 30), ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(ExifDateTaken(JpegExifBlock(c.file)), c.date);
  }
  // Twenty bytes hold the segment's header but not its declared body, so no block is returned.
  EXPECT_TRUE(JpegExifBlock(Bytes(little.begin(), little.begin() + 20)).empty());
}

}  // namespace
}  // namespace morvale
