/*
 * Checks PackageReader, which opens a package and reads the trailer at its end for a flag and the
 * manifest's length. It finds where the manifest starts, with the stored files lying between the
 * player and the manifest. Every ranged read is checked against the file size taken at open, and a
 * file whose size has changed since then is refused. ReadCursor is the backwards walk that layout
 * uses, and PackageFilePath turns a name into an absolute path or, when empty, gives the running
 * executable.
 */
#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "support/PackageBytes.h"
#include "package/PackageLayout.h"
#include "package/PackageReader.h"
#include "support/ScratchDirectory.h"

namespace morvale {
namespace {

using test::PackageBytes;
using test::ScratchDirectory;
using test::Trailer;

// Reading the manifest is what checks the trailer's length, so the message of any PackageError it
// throws is returned and a clean read yields "no error".
std::string DamageMessage(const std::string& bytes, const ScratchDirectory& dir) {
  PackageReader reader(dir.Write("damaged.scr", bytes));
  try {
    reader.ReadManifest();
  } catch (const PackageError& e) {
    return e.what();
  }
  return "no error";
}

TEST(PackageReader, ReadsTheTrailerAndTheManifest) {
  ScratchDirectory dir;
  PackageBytes p;
  p.manifest = "[Picture]\r\nImageCount=0\r\n";
  p.stored = {"stored"};
  PackageReader reader(dir.Write("saver.scr", p.Bytes()));
  EXPECT_EQ(reader.ReadPackageFlag(), 1);
  EXPECT_EQ(reader.ReadManifest(), p.manifest);
  // The one stored file of 6 bytes lies right before the manifest, so the manifest starts 6 bytes
  // after the player ends.
  EXPECT_EQ(reader.ManifestStart(), static_cast<std::int64_t>(p.player.size() + 6));
  EXPECT_EQ(reader.ReadAt(reader.ManifestStart() - 6, 6), std::vector<char>({'s', 't', 'o', 'r', 'e', 'd'}));
}

TEST(PackageReader, TheBarePlayerHasNoPackageAndAnEmptyManifest) {
  ScratchDirectory dir;
  // A file ending in eight zero bytes reads as flag 0 with an empty manifest, while seven bytes
  // are too short for a trailer and make the manifest read fail.
  PackageReader bare(dir.Write("bare", "ELF program" + std::string(8, '\0')));
  EXPECT_EQ(bare.ReadPackageFlag(), 0);
  EXPECT_EQ(bare.ReadManifest(), "");

  PackageReader tiny(dir.Write("tiny", "1234567"));
  EXPECT_EQ(tiny.ReadPackageFlag(), 0);
  EXPECT_THROW(tiny.ReadManifest(), PackageError);
  // A missing path and a directory both fail already in the constructor.
  EXPECT_THROW(PackageReader(dir / "missing"), PackageError);
  EXPECT_THROW(PackageReader(dir.Path()), PackageError);
}

TEST(PackageReader, ADamagedTrailerNamesTheManifestLength) {
  ScratchDirectory dir;
  struct Case {
    std::string bytes;
    std::string message;
  };
  // After a 7-byte "program", a length of 8 reaches one byte before the start; a length of 7 fills
  // it exactly and is accepted below.
  const Case cases[] = {
      {"program" + Trailer(-5, 1), "package is damaged: manifest length -5 is negative"},
      {"program" + Trailer(8, 1), "package is damaged: manifest length 8 reaches before the start of the file"},
      {Trailer(2147483647, 1), "package is damaged: manifest length 2147483647 reaches before the start of the file"},
  };
  for (const Case& c : cases) EXPECT_EQ(DamageMessage(c.bytes, dir), c.message);
  // A manifest that fills the whole file up to the trailer is fine.
  EXPECT_EQ(DamageMessage("program" + Trailer(7, 1), dir), "no error");
}

TEST(PackageReader, ReadsOutsideTheFileAreRefused) {
  ScratchDirectory dir;
  PackageReader reader(dir.Write("f", std::string(100, 'x')));
  // In a 100-byte file a range may end at 100 but not at 101, so 95+5 passes while 96+5 and 0+101
  // fail, and CopyTo checks its range the same way.
  EXPECT_THROW(reader.ReadAt(-1, 5), PackageError);
  EXPECT_THROW(reader.ReadAt(96, 5), PackageError);
  EXPECT_THROW(reader.ReadAt(0, 101), PackageError);
  EXPECT_THROW(reader.CopyTo(50, 51, dir / "out"), PackageError);
  EXPECT_EQ(reader.ReadAt(95, 5).size(), 5u);
}

// The show keeps its package open for hours and reads each picture when it comes: every range
// is checked against the file, and a file changed since it was opened is refused as a whole.
TEST(PackageReader, StoredBytesAreReadOnlyFromTheFileAsOpened) {
  ScratchDirectory dir;
  const std::string path = dir.Write("f", std::string(100, 'x'));
  struct Case {
    std::int64_t offset, size;
    bool refused;
  };
  // An empty range at offset 100 is allowed. Sums that would overflow 64 bits and negative offsets
  // or sizes are refused before any read.
  const Case cases[] = {
      {95, 5, false},           {0, 100, false},        {100, 0, false},
      {-1, 5, true},            {96, 5, true},          {0, 101, true},
      {5, -1, true},            {INT64_MAX, 1, true},   {1, INT64_MAX, true},
      {std::int64_t{1} << 32, 4, true},  // an offset beyond 4 GiB is not cut to a small one
      {INT64_MIN, 0, true},
  };
  PackageReader reader(path);
  for (const Case& c : cases) {
    if (c.refused)
      EXPECT_THROW(reader.ReadStoredBytes(c.offset, c.size), PackageError) << c.offset << " " << c.size;
    else
      EXPECT_EQ(reader.ReadStoredBytes(c.offset, c.size).size(), std::size_t(c.size)) << c.offset;
  }

  struct Change {
    const char* name;
    std::string content;
  };
  // The file is rewritten after the reader opened it, once shorter and once longer; in either case
  // both reads and copies are refused.
  for (const Change& change : {Change{"truncated", std::string(50, 'x')},
                               Change{"grown", std::string(101, 'x')}}) {
    PackageReader opened(dir.Write("g", std::string(100, 'x')));
    dir.Write("g", change.content);
    try {
      opened.ReadStoredBytes(0, 10);
      ADD_FAILURE() << change.name << ": no error";
    } catch (const PackageError& e) {
      EXPECT_NE(std::string(e.what()).find("package changed while in use"), std::string::npos) << e.what();
    }
    EXPECT_THROW(opened.CopyTo(0, 10, dir / "out"), PackageError) << change.name;
  }
}

TEST(ReadCursor, MovesBackAndRefusesToPassTheStart) {
  ReadCursor cursor(100);
  // Take moves the position back by the size and returns the new position, so 100 - 30 = 70.
  EXPECT_EQ(cursor.Take(30, "A"), 70);
  EXPECT_EQ(cursor.Take(0, "B"), 70);  // an empty stored file
  EXPECT_EQ(cursor.Position(), 70);
  // 71 from 70 would pass 0 and a negative size is refused; each refusal throws without moving.
  EXPECT_THROW(cursor.Take(71, "C"), PackageError);
  EXPECT_THROW(cursor.Take(-1, "D"), PackageError);
  EXPECT_EQ(cursor.Position(), 70);  // a refused move leaves it where it was
  // Landing exactly on 0 is allowed.
  EXPECT_EQ(cursor.Take(70, "E"), 0);
}

TEST(PackageFilePath, IsTheExecutableOrTheNamedFile) {
#ifdef _WIN32
  // An absolute path is returned unchanged, and a relative one is made absolute, here shown by a
  // drive letter and backslash.
  EXPECT_EQ(PackageFilePath("C:/opt/Sunset.scr"), "C:/opt/Sunset.scr");
  EXPECT_EQ(PackageFilePath("rel.scr").substr(1, 2), ":\\");
#else
  EXPECT_EQ(PackageFilePath("/opt/Sunset.scr"), "/opt/Sunset.scr");
  EXPECT_EQ(PackageFilePath("rel.scr").front(), '/');
#endif
  // An empty name gives the running test executable, whose path contains its target name.
  const std::string self = PackageFilePath("");
  EXPECT_NE(self.find("test_package"), std::string::npos) << self;
}

}  // namespace
}  // namespace morvale
