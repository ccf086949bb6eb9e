// TIFF and HEIF pictures made by ImageMagick, libtiff's tiffcp and libheif's encoder, each
// decoded here and checked against the picture given to the encoder and against what
// ImageMagick or heif-convert decode of the same file.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "raster/decoders/HeifDecoder.h"
#include "raster/decoders/PngDecoder.h"
#include "raster/decoders/TiffDecoder.h"
#include "raster/Picture.h"
#include "raster/Raster.h"
#include "raster/UprightRows.h"
#include "support/DecoderChecks.h"
#include "support/HeifFixtures.h"
#include "support/ImageFixtures.h"
#include "support/ScratchDirectory.h"

namespace morvale {
namespace {

using test::Bytes;
using test::HasPixels;
using test::PixelAt;

#ifndef _WIN32  // the encoders and reference decoders are run through the POSIX shell

// Smooth in both directions, every channel different, so a turned or mirrored picture, swapped
// channels or a lost row show.
Bitmap Gradient(int w, int h) {
  Bitmap b(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      std::uint8_t* p = b.Row(y) + x * 3;
      p[0] = std::uint8_t(255 * x / (w - 1));                // blue
      p[1] = std::uint8_t(255 * y / (h - 1));                // green
      p[2] = std::uint8_t(255 - 200 * (x + y) / (w + h));    // red
    }
  return b;
}

// Throws (failing the test) when the command fails.
void Shell(const std::string& command) {
  if (std::system(command.c_str()) != 0) throw std::runtime_error("failed: " + command);
}

std::string Quoted(const std::string& path) { return "'" + path + "'"; }

void WritePpm(const std::string& path, const Bitmap& b) {
  Bytes bytes;
  const std::string header = "P6\n" + std::to_string(b.Width()) + " " + std::to_string(b.Height()) + "\n255\n";
  bytes.assign(header.begin(), header.end());
  for (int y = 0; y < b.Height(); ++y)
    for (int x = 0; x < b.Width(); ++x) {
      const std::uint8_t* p = b.Row(y) + x * 3;
      bytes.insert(bytes.end(), {p[2], p[1], p[0]});
    }
  test::WriteFile(path, bytes);
}

// The picture an independent decoder makes of the file, as an 8-bit PNG read back here
// (composed over black, as the decoders here do).
Bitmap ImageMagickDecode(const test::ScratchDirectory& dir, const std::string& path) {
  const std::string png = dir / "imagemagick.png";
  Shell("convert " + Quoted(path + "[0]") + " -auto-orient -background black -alpha remove -depth 8 " +
      Quoted("png24:" + png));
  return DecodePng(test::ReadFileBytes(png));
}

Bitmap HeifConvertDecode(const test::ScratchDirectory& dir, const std::string& path) {
  const std::string png = dir / "heif-convert.png";
  Shell("heif-convert " + Quoted(path) + " " + Quoted(png) + " >/dev/null");
  return DecodePng(test::ReadFileBytes(png));
}

// The picture as a viewer shows it when stored with this EXIF orientation.
Bitmap Turned(const Bitmap& stored, int orientation) {
  const UprightRows upright(orientation, stored.Width(), stored.Height());
  Bitmap b(upright.Width(), upright.Height());
  upright.Place(b, 0, stored.Row(0), stored.Stride(), stored.Height());
  return b;
}

::testing::AssertionResult SamePixels(const Bitmap& got, const Bitmap& want, int tolerance) {
  return HasPixels(got, want.Width(), want.Height(), [&](int x, int y) { return PixelAt(want, x, y); }, tolerance);
}

template <class Change>
test::HeifLayout Layout(Change change) {
  test::HeifLayout layout;
  change(layout);
  return layout;
}

constexpr int kW = 37, kH = 23;  // odd sides: no row or column lost to chroma subsampling hides

TEST(TiffDecoder, EveryLayoutMatchesImageMagick) {
  test::ScratchDirectory dir;
  const Bitmap source = Gradient(kW, kH);
  const std::string ppm = dir / "source.ppm";
  WritePpm(ppm, source);
  // An alpha ramp across the picture, for the transparent cases.
  const std::string alpha = " -alpha set -channel A -fx 'i/w' +channel";
  struct Case {
    const char* name;
    std::string make;  // makes t.tif from source.ppm
    int toSource;       // tolerance against the source picture; -1: not comparable
    int toImageMagick;
  };
  const std::string in = Quoted(ppm), out = Quoted(dir / "t.tif"), tif = dir / "t.tif";
  const Case cases[] = {
      {"8-bit RGB, uncompressed", "convert " + in + " -compress None " + out, 0, 0},
      {"8-bit RGB, big-endian, LZW", "convert " + in + " -endian MSB -compress LZW " + out, 0, 0},
      {"16-bit RGB, Deflate", "convert " + in + " -depth 16 -compress Zip " + out, 0, 0},
      {"tiled by tiffcp", "convert " + in + " -compress None " + Quoted(dir / "s.tif") + " && tiffcp -t -w 16 -l 16 " +
                              Quoted(dir / "s.tif") + " " + out, 0, 0},
      {"one row a strip", "convert " + in + " -define tiff:rows-per-strip=1 " + out, 0, 0},
      {"JPEG-compressed YCbCr", "convert " + in + " -compress JPEG -quality 95 " + out, -1, 2},
      {"greyscale", "convert " + in + " -colorspace Gray " + out, -1, 0},
      {"bilevel, Group 4", "convert " + in + " -monochrome -compress Group4 " + out, -1, 0},
      // libtiff scales 16-bit palette entries down rounding off, ImageMagick to the nearest.
      {"palette", "convert " + in + " -colors 16 -type Palette " + out, -1, 1},
      {"CMYK", "convert " + in + " -colorspace CMYK " + out, -1, 1},
      {"unassociated alpha", "convert " + in + alpha + " -define tiff:alpha=unassociated " + out, -1, 1},
      {"associated alpha", "convert " + in + alpha + " -define tiff:alpha=associated " + out, -1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Shell(c.make);
    Bitmap ours;
    ASSERT_NO_THROW(ours = DecodeTiff(test::ReadFileBytes(tif))) << c.name;
    if (c.toSource >= 0) {
      EXPECT_TRUE(SamePixels(ours, source, c.toSource));
    }
    EXPECT_TRUE(SamePixels(ours, ImageMagickDecode(dir, tif), c.toImageMagick));
  }
}

TEST(TiffDecoder, AMultiPageFileGivesItsFirstPage) {
  test::ScratchDirectory dir;
  const Bitmap first = Gradient(kW, kH), second = Gradient(20, 30);
  WritePpm(dir / "1.ppm", first);
  WritePpm(dir / "2.ppm", second);
  Shell("convert " + Quoted(dir / "1.ppm") + " " + Quoted(dir / "1.tif") + " && convert " + Quoted(dir / "2.ppm") + " " +
      Quoted(dir / "2.tif") + " && tiffcp " + Quoted(dir / "1.tif") + " " + Quoted(dir / "2.tif") + " " +
      Quoted(dir / "both.tif"));
  Shell("test \"$(identify " + Quoted(dir / "both.tif") + " | wc -l)\" = 2");
  EXPECT_TRUE(SamePixels(DecodeTiff(test::ReadFileBytes(dir / "both.tif")), first, 0));
}

TEST(TiffDecoder, TheOrientationTagTurnsThePicture) {
  test::ScratchDirectory dir;
  const Bitmap stored = Gradient(kW, kH);
  WritePpm(dir / "s.ppm", stored);
  const char* names[] = {"", "TopLeft", "TopRight", "BottomRight", "BottomLeft",
                         "LeftTop", "RightTop", "RightBottom", "LeftBottom"};
  for (int orientation = 1; orientation <= 8; ++orientation) {
    SCOPED_TRACE(names[orientation]);
    const std::string tif = dir / "o.tif";
    // -orient writes the tag and leaves the pixels as they are.
    Shell("convert " + Quoted(dir / "s.ppm") + " -orient " + names[orientation] + " " + Quoted(tif));
    const Bitmap ours = DecodeTiff(test::ReadFileBytes(tif));
    EXPECT_TRUE(SamePixels(ours, Turned(stored, orientation), 0));
    EXPECT_TRUE(SamePixels(ours, ImageMagickDecode(dir, tif), 0));
  }
}

TEST(TiffDecoder, RefusesBadFilesWithAClearError) {
  test::ScratchDirectory dir;
  WritePpm(dir / "s.ppm", Gradient(64, 48));
  Shell("convert " + Quoted(dir / "s.ppm") + " -compress None " + Quoted(dir / "plain.tif") + " && convert " +
      Quoted(dir / "s.ppm") + " -compress LZW " + Quoted(dir / "lzw.tif") + " && convert " + Quoted(dir / "s.ppm") +
      " -depth 32 -define quantum:format=floating-point -compress Zip " + Quoted(dir / "float.tif") + " && convert " +
      Quoted(dir / "s.ppm") + " -alpha set -colors 16 -type PaletteAlpha " + Quoted(dir / "palette-alpha.tif"));
  const Bytes plain = test::ReadFileBytes(dir / "plain.tif"), lzw = test::ReadFileBytes(dir / "lzw.tif");
  // The header with its first directory's offset, then nothing that makes a directory.
  Bytes garbageAfterHeader = {'I', 'I', 42, 0, 8, 0, 0, 0};
  const Bytes garbage = test::Garbage(200, 37);
  garbageAfterHeader.insert(garbageAfterHeader.end(), garbage.begin(), garbage.end());
  // ImageMagick puts the directory after the pixels: cutting before it loses the whole file,
  // cutting into the pixels (directory moved first by tiffcp) loses rows.
  Shell("tiffcp " + Quoted(dir / "plain.tif") + " " + Quoted(dir / "first.tif"));
  const Bytes directoryFirst = test::ReadFileBytes(dir / "first.tif");
  test::ExpectRefusals(DecodeTiff, {
      {"empty", {}, {}, "not a TIFF"},
      {"garbage", test::Garbage(300), {}, "not a TIFF"},
      {"a JPEG", test::EncodeJpeg(test::Blocks(8, 8)), {}, "not a TIFF"},
      {"garbage after the header", garbageAfterHeader, {}, "damaged or truncated TIFF"},
      {"cut short: no directory", Bytes(plain.begin(), plain.begin() + long(plain.size() / 2)), {}, "damaged or truncated TIFF"},
      {"cut short in the pixels", Bytes(directoryFirst.begin(), directoryFirst.end() - 2000), {}, "damaged or truncated TIFF"},
      {"cut short in LZW data", Bytes(lzw.begin(), lzw.begin() + long(lzw.size() / 2)), {}, "damaged or truncated TIFF"},
      {"larger than the limits", plain, {32, 1000}, "too large"},
      {"floating-point samples", test::ReadFileBytes(dir / "float.tif"), {}, "cannot turn into colours"},
      // Palette indices with an alpha sample beside them: ImageMagick writes them, libtiff's
      // colour conversion has no way for them.
      {"palette with alpha", test::ReadFileBytes(dir / "palette-alpha.tif"), {}, "cannot turn into colours"},
  });
}

TEST(HeifDecoder, EveryLayoutMatchesHeifConvert) {
  test::ScratchDirectory dir;
  const Bitmap source = Gradient(kW, kH);
  auto ramp = [](int x, int) { return std::uint8_t(x * 255 / (kW - 1)); };
  auto overBlack = [&](int x, int y) {
    const TColor c = PixelAt(source, x, y);
    auto over = [&](int v) { return std::uint8_t((v * ramp(x, y) + 127) / 255); };
    return RGB(over(RedOf(c)), over(GreenOf(c)), over(BlueOf(c)));
  };
  struct Case {
    const char* name;
    test::HeifLayout layout;
    std::function<TColor(int, int)> expected;  // the source as shown, before lossy coding
  };
  auto original = [&](int x, int y) { return PixelAt(source, x, y); };
  const Case cases[] = {
      {"8-bit RGB", {}, original},
      {"best quality", Layout([](auto& l) { l.quality = 100; }), original},
      {"10 bits a sample", Layout([](auto& l) { l.bitDepth = 10; }), original},
      {"greyscale", Layout([](auto& l) { l.grey = true; }), [&](int x, int y) { const int g = GreenOf(original(x, y)); return RGB(g, g, g); }},
      {"alpha", Layout([&](auto& l) { l.alpha = ramp; }), overBlack},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Bytes file = test::EncodeHeif(source, c.layout);
    test::WriteFile(dir / "h.heic", file);
    Bitmap ours;
    ASSERT_NO_THROW(ours = DecodeHeif(file));
    // HEVC coding is lossy and keeps colour at half resolution: near the source everywhere...
    EXPECT_TRUE(HasPixels(ours, kW, kH, c.expected, 24));
    // ...and what heif-convert makes of the same file (it rounds 10-bit samples the same way).
    EXPECT_TRUE(SamePixels(ours, HeifConvertDecode(dir, dir / "h.heic"), 1));
  }
}

TEST(HeifDecoder, TheTransformationBoxesTurnThePicture) {
  test::ScratchDirectory dir;
  const Bitmap stored = Gradient(kW, kH);
  const Bitmap asStored = DecodeHeif(test::EncodeHeif(stored, {}));
  for (int orientation = 1; orientation <= 8; ++orientation) {
    SCOPED_TRACE(orientation);
    const Bytes file = test::EncodeHeif(stored, Layout([&](auto& l) { l.orientation = orientation; }));
    test::WriteFile(dir / "o.heic", file);
    const Bitmap ours = DecodeHeif(file);
    EXPECT_TRUE(SamePixels(ours, Turned(asStored, orientation), 0));
    EXPECT_TRUE(SamePixels(ours, HeifConvertDecode(dir, dir / "o.heic"), 0));
  }
}

TEST(HeifDecoder, RefusesBadFilesWithAClearError) {
  const Bytes good = test::EncodeHeif(Gradient(64, 48));
  // A file-type box of a brand that is not HEIF: an MP4 video's.
  Bytes video = {0, 0, 0, 20, 'f', 't', 'y', 'p', 'i', 's', 'o', 'm', 0, 0, 2, 0, 'i', 's', 'o', 'm'};
  video.resize(200);
  test::ExpectRefusals(DecodeHeif, {
      {"empty", {}, {}, "not a HEIF"},
      {"garbage", test::Garbage(300), {}, "not a HEIF"},
      {"a JPEG", test::EncodeJpeg(test::Blocks(8, 8)), {}, "not a HEIF"},
      {"an MP4 video", video, {}, "not a HEIF"},
      {"cut short in the image data", Bytes(good.begin(), good.end() - 100), {}, "truncated"},
      {"cut short in the boxes", Bytes(good.begin(), good.begin() + 100), {}, "corrupt HEIF"},
      {"larger than the limits", good, {32, 1000}, "too large"},
  });
}

TEST(HeifDecoder, AboveThePixelBudgetReducedUpToTwiceItAndRefusedFromItsHeaderBeyond) {
  // libheif decodes only whole pictures: up to twice the budget (a phone's 48 megapixels against
  // the show's 32) the picture is decoded whole and reduced as it is copied; beyond, the file is
  // refused before any pixel is decoded, so one whose image data is spoilt still says so.
  const Bitmap gradient = Gradient(64, 48);
  const Bytes good = test::EncodeHeif(gradient);
  Bytes spoilt = good;
  std::fill(spoilt.end() - 100, spoilt.end(), std::uint8_t{0});
  ImageLimits exact, under, halfAndOne;
  exact.pixelBudget = 64 * 48;
  under.pixelBudget = 64 * 48 - 1;
  halfAndOne.pixelBudget = 64 * 48 / 2 - 1;
  const Bitmap whole = DecodeHeif(good, exact);
  EXPECT_EQ(whole.Width(), 64);
  // One pixel over: every second pixel of every second row, as the whole decode has them.
  const Bitmap reduced = DecodeHeif(good, under);
  ASSERT_EQ(reduced.Width(), 32);
  ASSERT_EQ(reduced.Height(), 24);
  for (int y = 0; y < 24; ++y)
    for (int x = 0; x < 32; ++x)
      ASSERT_EQ(std::memcmp(reduced.Row(y) + 3 * x, whole.Row(2 * y) + 6 * x, 3), 0) << x << "," << y;
  test::ExpectRefusals(DecodeHeif, {
      {"over twice the budget", good, halfAndOne,
       "HEIF picture too large: 64x48 pixels, over twice the budget of 1535 pixels"},
      {"over twice, with its image data spoilt", spoilt, halfAndOne, "over twice the budget"},
  });
  // The show's budget: at least 32 Mi pixels, so every photo of a phone stays whole.
  EXPECT_EQ(Picture::Decode(good, "p.heic", 1280 * 720).Width(), 64);
}

TEST(PictureDecode, TiffAndHeifByTheirExtensions) {
  test::ScratchDirectory dir;
  WritePpm(dir / "s.ppm", Gradient(kW, kH));
  Shell("convert " + Quoted(dir / "s.ppm") + " " + Quoted(dir / "s.tif"));
  const Bytes tiff = test::ReadFileBytes(dir / "s.tif"), heif = test::EncodeHeif(Gradient(kW, kH));
  for (const char* name : {"scan.tif", "SCAN.TIFF", ".tiff"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(Picture::Decode(tiff, name).Width(), kW);
    EXPECT_THROW(Picture::Decode(heif, name), std::runtime_error);
  }
  for (const char* name : {"IMG_0001.HEIC", "photo.heif", ".heic"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(Picture::Decode(heif, name).Width(), kW);
    EXPECT_THROW(Picture::Decode(tiff, name), std::runtime_error);
  }
}

TEST(HeaderChecks, KnowTheirOwnFilesOnly) {
  test::ScratchDirectory dir;
  WritePpm(dir / "s.ppm", Gradient(8, 8));
  Shell("convert " + Quoted(dir / "s.ppm") + " " + Quoted(dir / "s.tif") + " && convert " + Quoted(dir / "s.ppm") +
      " -endian MSB " + Quoted(dir / "m.tif"));
  const Bytes intel = test::ReadFileBytes(dir / "s.tif"), motorola = test::ReadFileBytes(dir / "m.tif");
  const Bytes heif = test::EncodeHeif(Gradient(8, 8)), jpeg = test::EncodeJpeg(test::Blocks(8, 8));
  EXPECT_TRUE(IsTiffFile(intel));
  EXPECT_TRUE(IsTiffFile(motorola));
  EXPECT_FALSE(IsTiffFile(heif));
  EXPECT_FALSE(IsTiffFile(jpeg));
  EXPECT_FALSE(IsTiffFile(Bytes{'I', 'I', 42}));
  EXPECT_TRUE(IsHeifFile(heif));
  EXPECT_FALSE(IsHeifFile(intel));
  EXPECT_FALSE(IsHeifFile(jpeg));
  EXPECT_FALSE(IsHeifFile(Bytes(heif.begin(), heif.begin() + 8)));
}

#endif

}  // namespace
}  // namespace morvale
