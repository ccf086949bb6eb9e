// What `new` makes of a folder: which files the show can show, why the others are left out, and
// the order of the pictures.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/FileSystem.h"
#include "platform/Utf8Path.h"
#include "support/DecoderChecks.h"
#include "support/ImageFixtures.h"
#include "support/PngWebpFixtures.h"
#include "support/ScratchDirectory.h"
#include "authoring/NaturalOrder.h"
#include "authoring/PhotoFolder.h"
#include "authoring/PictureCheck.h"

namespace morvale::pack {
namespace {

namespace fs = std::filesystem;
using test::Bytes;

// Each call encodes a fresh JPEG, so no case shares or alters another's bytes.
Bytes Jpeg() { return test::EncodeJpeg(test::Blocks(16, 12)); }
// A small PNG for the cases that need a second format or a misnamed file.
Bytes Png() {
  return test::EncodePng({4, 3, 2, 8, false, {}, {}, [](int x, int) { return std::array<std::uint16_t, 4>{std::uint16_t(x * 9), 50, 90, 255}; }});
}
// keep must not exceed b.size().
Bytes Cut(const Bytes& b, std::size_t keep) { return Bytes(b.begin(), b.begin() + std::ptrdiff_t(keep)); }
Bytes Text(const std::string& s) { return Bytes(s.begin(), s.end()); }
// Creates any missing parent folders first, so nested names such as Holiday 2023/deeper/y.jpg can
// be written in one call.
void Put(const std::string& path, const Bytes& bytes) {
  fs::create_directories(fs::path(path).parent_path());
  test::WriteFile(path, bytes);
}

TEST(PictureCheck, TellsWhatTheShowCanShowAndWhyNot) {
  // Bytes after the JPEG's end must not stop it being accepted as a JPEG.
  Bytes jpegWithTrailer = Jpeg();  // some phones write more after the end of the picture
  for (char c : std::string("SEFT trailer")) jpegWithTrailer.push_back(std::uint8_t(c));
  Bytes corruptPng = Png();
  // Byte 40 lies past the PNG signature and IHDR chunk, which end at byte 33, so only a later
  // chunk is damaged.
  corruptPng[40] ^= 0xFF;  // a damaged chunk, the file's end intact
  // With format nullptr the quick look must reject the file and leftOut must equal said. Otherwise
  // said is the misnamed note, empty for a correctly named file. Cutting 13 bytes from the PNG
  // removes more than its 12-byte IEND chunk.
  const struct {
    const char* name;
    Bytes bytes;
    const char* format;  // nullptr: left out
    const char* said;    // the reason left out, or what a misnamed picture is stored as
  } cases[] = {
      {"whole.jpg", Jpeg(), "JPEG", ""},
      {"upper.JPEG", Jpeg(), "JPEG", ""},
      {"empty.jpg", {}, nullptr, "empty"},
      {"png.jpg", Png(), "PNG", "a PNG named .jpg: stored as PNG"},
      {"no-extension", Jpeg(), "JPEG", "a JPEG without an extension: stored as JPEG"},
      {"cut.jpg", Cut(Jpeg(), Jpeg().size() / 2), nullptr, "cut short"},
      {"cut.png", Cut(Png(), Png().size() - 13), nullptr, "cut short"},
      {"trailer.jpg", jpegWithTrailer, "JPEG", ""},
      {"notes.txt", Text("shopping list"), nullptr, "not a picture"},
      {"text.jpg", Text("not a jpeg at all"), nullptr, "not a picture"},
      {"raw.nef", Text("raw sensor data"), nullptr, "a Nikon raw picture, which the show cannot decode"},
      {"one.gif", test::EncodeGif(2, 2, {{0, 0, 0}, {9, 9, 9}}, {{0, 0, 2, 2, false, -1, {}, [](int, int) { return std::uint8_t(1); }}}),
       "GIF", ""},
      {"dunes.webp", test::EncodeWebp(test::Blocks(8, 8), true), "WebP", ""},
      {"pier.bmp", test::WriteBmp({4, 4, 24, false, 40, 0, {}, {}, 0, [](int, int) { return 0x123456u; }}), "BMP", ""},
  };
  test::ScratchDirectory dir;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir / c.name;
    test::WriteFile(path, c.bytes);
    // The quick look classifies from the name and the file's bytes without a full decode.
    const PictureLook look = LookAtPicture(path);
    if (!c.format) {
      EXPECT_EQ(look.format, nullptr);
      EXPECT_EQ(look.leftOut, c.said);
      continue;
    }
    // ASSERT so that a null format ends the case before it is dereferenced; leftOut says why it
    // was rejected.
    ASSERT_NE(look.format, nullptr) << look.leftOut;
    EXPECT_STREQ(look.format->name, c.format);
    EXPECT_EQ(look.misnamed, c.said);
  }
  // A damaged file whose ends look whole passes the cheap look; build's full decode finds it.
  test::WriteFile(dir / "damaged.png", corruptPng);
  // The quick look still accepts it; only a full decode reports the damage.
  EXPECT_NE(LookAtPicture(dir / "damaged.png").format, nullptr);
  // The detected format decides the stored type: png.jpg is stored as .png, and a correctly named
  // file keeps its extension as written (.JPEG). Without a format the extension is used unchanged.
  EXPECT_EQ(StoredPictureType(LookAtPicture(dir / "png.jpg").format, dir / "png.jpg"), ".png");
  EXPECT_EQ(StoredPictureType(LookAtPicture(dir / "upper.JPEG").format, dir / "upper.JPEG"), ".JPEG");
  EXPECT_EQ(StoredPictureType(nullptr, dir / "notes.txt"), ".txt");
}

// Every ordered pair is compared, so the list must be strictly increasing and nothing may be less
// than itself.
TEST(NaturalOrder, NumbersByValueLettersWithoutCase) {
  // Digit runs compare by value: DSC_0009 (9) comes before dsc_10, and IMG_2 before IMG_10.
  // IMG_010a follows IMG_10 because the values tie and the a comes after. Case is ignored, so DSC
  // and dsc compare as the same letters.
  const std::vector<std::string> sorted = {"DSC_0009", "dsc_10", "IMG_2", "img_2b", "IMG_10", "IMG_010a", "Screenshot 1",
                                           "screenshot 2", "zebra"};
  for (std::size_t i = 0; i < sorted.size(); ++i)
    for (std::size_t j = 0; j < sorted.size(); ++j) {
      SCOPED_TRACE(sorted[i] + " / " + sorted[j]);
      EXPECT_EQ(NaturalLess(sorted[i], sorted[j]), i < j);
    }
  // Names alike but for case or leading zeros still have one order.
  EXPECT_NE(NaturalLess("a", "A"), NaturalLess("A", "a"));
  EXPECT_NE(NaturalLess("x01", "x1"), NaturalLess("x1", "x01"));
}

// Paths are made relative to the root with forward slashes, so the expectations read the same on
// every platform.
std::vector<std::string> Names(const FolderScan& scan, const std::string& root) {
  std::vector<std::string> names;
  for (const FoundPicture& p : scan.pictures) names.push_back(fs::path(p.path).lexically_relative(root).generic_string());
  return names;
}

void SetModified(const std::string& path, int minutes) {
  // Puts every file a day in the past, minutes apart, so only the minute values decide the
  // modification order.
  fs::last_write_time(path, fs::file_time_type::clock::now() - std::chrono::hours(24) + std::chrono::minutes(minutes));
}

TEST(PhotoFolder, WalksFoldersInOrderAndLeavesHiddenFilesOut) {
  test::ScratchDirectory dir;
  // .hidden.jpg and everything under .thumbs are left out.
  for (const char* name : {"IMG_10.jpg", "IMG_2.jpg", "b.jpg", "A.jpg", "Holiday 2023/x.jpg", "Holiday 2023/deeper/y.jpg",
                           "album/z.jpg", ".hidden.jpg", ".thumbs/t.jpg"})
    Put(dir / name, Jpeg());
  Put(dir / "album/empty.jpg", {});
#ifndef _WIN32  // a link to a folder may lead back up: it is not followed
  // The link leads to album, yet album/z.jpg appears only once below, so the link is not walked.
  fs::create_directory_symlink(dir / "album", dir / "link to album");
#endif

  const FolderScan all = FindPictures(dir.Path(), true, PhotoOrder::Name);
  // A folder's own files come first in natural order, then its subfolders in natural order,
  // without case: album before Holiday 2023, and x.jpg before deeper/.
  EXPECT_EQ(Names(all, dir.Path()), (std::vector<std::string>{"A.jpg", "b.jpg", "IMG_2.jpg", "IMG_10.jpg", "album/z.jpg",
                                                              "Holiday 2023/x.jpg", "Holiday 2023/deeper/y.jpg"}));
  // Only the empty file earns a note; hidden files are left out without one.
  ASSERT_EQ(all.notes.size(), 1u);
  EXPECT_EQ(all.notes[0], "left out " + dir.Native("album/empty.jpg") + ": empty");

  // Without recursion only the top-level files are returned.
  const FolderScan top = FindPictures(dir.Path(), false, PhotoOrder::Name);
  EXPECT_EQ(Names(top, dir.Path()), (std::vector<std::string>{"A.jpg", "b.jpg", "IMG_2.jpg", "IMG_10.jpg"}));
  // A file given as the folder throws.
  EXPECT_THROW(FindPictures(dir / "A.jpg", true, PhotoOrder::Name), std::runtime_error);
}

// Names beyond any one code page (Cyrillic, CJK, spaces) are found and given back in UTF-8, as
// the file service and the source file take them: on Windows, std::filesystem would read a
// narrow string in the C runtime's code page.
TEST(PhotoFolder, NamesBeyondTheCodePageAreFoundAndGivenBackInUtf8) {
  test::ScratchDirectory dir;
  // Cyrillic and CJK folder names, written as UTF-8 escapes.
  const std::string folder = dir / "\u0424\u043E\u0442\u043E \u5199\u771F";
  // PathFromUtf8 is used so the UTF-8 name is not read in a narrow code page.
  fs::create_directories(PathFromUtf8(folder + "/\u590F summer"));
  const Bytes jpeg = Jpeg();
  for (const std::string name : {"\u0441\u043D\u0438\u043C\u043E\u043A 1.jpg", "\u590F summer/\u6D77.jpg"})
    WriteNewFile(folder + "/" + name, std::string_view(reinterpret_cast<const char*>(jpeg.data()), jpeg.size()));

  const FolderScan scan = FindPictures(folder, true, PhotoOrder::Name);
  // If too few pictures are found, the first note explains why.
  ASSERT_EQ(scan.pictures.size(), 2u) << (scan.notes.empty() ? "" : scan.notes[0]);
  EXPECT_EQ(Utf8FromPath(scan.pictures[0].path.filename()), "\u0441\u043D\u0438\u043C\u043E\u043A 1.jpg");
  EXPECT_EQ(Utf8FromPath(scan.pictures[1].path.filename()), "\u6D77.jpg");
  EXPECT_TRUE(FileExists(Utf8FromPath(scan.pictures[1].path)));
  // A folder that does not exist throws.
  EXPECT_THROW(FindPictures(folder + "/\u043D\u0435\u0442", true, PhotoOrder::Name), std::runtime_error);
}

TEST(PhotoFolder, OrdersByTimeTakenThenByModification) {
  test::ScratchDirectory dir;
  const struct {
    const char* name;
    // The taken date is in EXIF form, "YYYY:MM:DD HH:MM:SS".
    const char* taken;  // "": no EXIF date
    int modifiedMinute;
  } files[] = {
      {"a.jpg", "2023:07:14 18:00:00", 1}, {"b.jpg", "", 5},  {"c.jpg", "2021:01:02 03:04:05", 9},
      {"d.png", "", 2},                    {"e.jpg", "    :  :     :  :  ", 3},  // a camera without a clock
      {"f.jpg", "2023:07:14 09:30:00", 8},
  };
  for (const auto& f : files) {
    const std::string path = dir / f.name;
    // Only f.jpg passes true as the last argument to WithExifDateTaken, and its date still orders
    // it.
    test::WriteFile(path, std::string(f.name).ends_with(".png") ? Png()
                          : *f.taken                             ? test::WithExifDateTaken(Jpeg(), f.taken, f.name[0] == 'f')
                                                                 : Jpeg());
    // Set after writing, because writing the file updates its time.
    SetModified(path, f.modifiedMinute);
  }
  // Dated files come first by date: c (2021), then f (09:30) and a (18:00) on the same day. Then
  // come the undated files by modification time: d at 2, e at 3 and b at 5 minutes. e's blank
  // camera date counts as no date.
  EXPECT_EQ(Names(FindPictures(dir.Path(), true, PhotoOrder::Taken), dir.Path()),
            (std::vector<std::string>{"c.jpg", "f.jpg", "a.jpg", "d.png", "e.jpg", "b.jpg"}));
  // By modification time alone, the minutes 1, 2, 3, 5, 8 and 9 give a, d, e, b, f, c.
  EXPECT_EQ(Names(FindPictures(dir.Path(), true, PhotoOrder::Modified), dir.Path()),
            (std::vector<std::string>{"a.jpg", "d.png", "e.jpg", "b.jpg", "f.jpg", "c.jpg"}));
}

}  // namespace
}  // namespace morvale::pack
