// POSIX calls make the files and links some cases need; those cases are POSIX only.
#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/FileSystem.h"
#include "support/ScratchDirectory.h"

namespace morvale {
namespace {

using test::ReadFileText;
using test::ScratchDirectory;

// Bytes that differ at every position of a page, so a copy from the wrong offset shows.
std::string Numbered(std::size_t size) {
  std::string bytes(size, '\0');
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 131 + i / 4093) & 0xFF);
  return bytes;
}

std::string ErrorOf(const std::function<void()>& call) {
  try {
    call();
  } catch (const std::runtime_error& e) {
    return e.what();
  }
  return "no error";
}

class FileTest : public ::testing::Test {
 protected:
  ScratchDirectory dir;
};

TEST_F(FileTest, ReadsAtAnOffsetWithoutMovingAndRefusesToReadPastTheEnd) {
  const std::string path = dir.Write("data", "0123456789");
  const File file = File::OpenForReading(path);
  EXPECT_EQ(file.Size(), 10);
  char got[4] = {};
  file.ReadAt(6, got, 4);
  EXPECT_EQ(std::string(got, 4), "6789");
  file.ReadAt(0, got, 2);
  EXPECT_EQ(std::string(got, 2), "01");
  EXPECT_EQ(ErrorOf([&] { file.ReadAt(8, got, 4); }), "cannot read " + path + ": the file ends early");
  const std::vector<std::uint8_t> all = file.ReadAll();
  EXPECT_EQ(std::string(all.begin(), all.end()), "0123456789");
  EXPECT_EQ(ReadWholeFile(path), all);
}

TEST_F(FileTest, OnlyRegularFilesOpenForReading) {
  EXPECT_EQ(ErrorOf([&] { File::OpenForReading(dir / "missing"); }).rfind("cannot open " + dir / "missing: ", 0), 0u);
  EXPECT_EQ(ErrorOf([&] { File::OpenForReading(dir.Path()); }), "cannot read " + dir.Path() + ": not a regular file");
  EXPECT_THROW(ReadWholeFile(dir / "missing"), std::runtime_error);
}

TEST_F(FileTest, KeepsBinaryBytesAsTheyAre) {
  const std::string bytes("a\r\nb\0\x1a\xff\n", 8);
  WriteNewFile(dir / "bin", bytes);
  const std::vector<std::uint8_t> back = ReadWholeFile(dir / "bin");
  EXPECT_EQ(std::string(back.begin(), back.end()), bytes);
}

#ifndef _WIN32  // POSIX modes, links or times
// A FIFO without a writer would hold a plain open() for good; a device gives endless bytes.
// Both are refused at once, before a byte is read.
TEST_F(FileTest, AFifoOrADeviceIsRefusedAtOnce) {
  const std::string fifo = dir / "fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  for (const std::string& path : {fifo, std::string("/dev/zero")}) {
    EXPECT_EQ(ErrorOf([&] { File::OpenForReading(path); }), "cannot read " + path + ": not a regular file");
    EXPECT_THROW(ReadWholeFile(path), std::runtime_error);
  }
}

TEST_F(FileTest, CreateReplacesAFileButNeverFollowsALink) {
  const std::string path = dir.Write("out", "old content, longer");
  ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
  {
    File file = File::Create(path, 0600);
    file.Write("new");
    file.Write(std::string_view("er"));
    file.Close();
    file.Close();  // a second close does nothing
    EXPECT_FALSE(file.IsOpen());
  }
  EXPECT_EQ(ReadFileText(path), "newer");
  struct stat st {};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);  // an existing file keeps its mode
  File::Create(dir / "new", 0600).Close();
  ASSERT_EQ(::stat((dir / "new").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  const std::string target = dir.Write("target", "kept");
  ASSERT_EQ(::symlink(target.c_str(), (dir / "link").c_str()), 0);
  EXPECT_THROW(File::Create(dir / "link"), std::runtime_error);
  EXPECT_THROW(WriteNewFile(dir / "link", "x"), std::runtime_error);
  EXPECT_EQ(ReadFileText(target), "kept");
  EXPECT_THROW(File::Create(dir / "missing/out"), std::runtime_error);
}
#endif

TEST_F(FileTest, AFileMovesToItsNewOwner) {
  File a = File::OpenForReading(dir.Write("a", "A"));
  File b = std::move(a);
  EXPECT_FALSE(a.IsOpen());
  EXPECT_TRUE(b.IsOpen());
  EXPECT_EQ(b.Size(), 1);
  a = std::move(b);
  EXPECT_EQ(a.Path(), dir / "a");
}

// The kernel's copy serves page-aligned ranges, a loop through a 256 KiB buffer the rest and
// whatever the kernel leaves; every way must give the same bytes.
TEST_F(FileTest, CopiesARangeFromAnyOffset) {
  const std::string source = Numbered(700 * 1024);
  const std::string path = dir.Write("source", source);
  const File in = File::OpenForReading(path);
  struct Case {
    std::int64_t offset, size;
  };
  const Case cases[] = {
      {0, 0},         {0, 1},          {4096, 8192},          {4096, 300 * 1024}, {6, 5},
      {6, 600 * 1024}, {4095, 262145}, {8192, 700 * 1024 - 8192}, {0, 700 * 1024}, {700 * 1024, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.offset) + "+" + std::to_string(c.size));
    File out = File::Create(dir / "copy");
    out.Write("head:");
    in.CopyRangeTo(c.offset, c.size, out);
    out.Write(":tail");
    out.Close();
    EXPECT_TRUE(ReadFileText(dir / "copy") ==
                "head:" + source.substr(static_cast<std::size_t>(c.offset), static_cast<std::size_t>(c.size)) + ":tail");
  }
  File out = File::Create(dir / "copy");
  EXPECT_THROW(in.CopyRangeTo(700 * 1024 - 10, 11, out), std::runtime_error);
}

TEST_F(FileTest, StampsChangeWithTheFile) {
  const std::string path = dir.Write("f", "one");
  const std::optional<FileStamp> first = StampOf(path);
  ASSERT_TRUE(first);
  EXPECT_EQ(first->size, 3);
  EXPECT_EQ(File::OpenForReading(path).Stamp(), *first);
  EXPECT_EQ(StampOf(path), first);
  test::WriteFileText(path, "three");
  EXPECT_NE(StampOf(path), first);
  EXPECT_FALSE(StampOf(dir / "missing"));
  EXPECT_FALSE(StampOf(dir.Path()));  // not a regular file
}

TEST_F(FileTest, ReplacingPutsTheNewFileInPlaceOrLeavesTheOldOne) {
  const std::string target = dir.Write("settings.ini", "old");
  const std::string replacement = ReplacementPathFor(target);
  EXPECT_EQ(replacement, target + ".tmp" + std::to_string(::getpid()));

  // Nothing to put in place: the target stays as it was.
  EXPECT_EQ(ErrorOf([&] { ReplaceFile(target, replacement); }).rfind("cannot replace " + target, 0), 0u);
  EXPECT_EQ(ReadFileText(target), "old");

  WriteNewFile(replacement, "new");
  ReplaceFile(target, replacement);
  EXPECT_EQ(ReadFileText(target), "new");
  EXPECT_FALSE(FileExists(replacement));

  // A directory in the way is not replaced.
  const std::string other = dir.Write("folder/inside", "x");
  WriteNewFile(replacement, "newer");
  EXPECT_THROW(ReplaceFile(dir / "folder", replacement), std::runtime_error);
  EXPECT_EQ(ReadFileText(other), "x");
}

#ifndef _WIN32  // POSIX modes, links or times
TEST_F(FileTest, RemoveFileTakesFilesAndLinksOnly) {
  const std::string target = dir.Write("target", "kept");
  ASSERT_EQ(::symlink(target.c_str(), (dir / "link").c_str()), 0);
  EXPECT_TRUE(RemoveFile(dir / "link"));
  EXPECT_EQ(ReadFileText(target), "kept");
  EXPECT_TRUE(RemoveFile(target));
  EXPECT_FALSE(RemoveFile(target));
  std::filesystem::create_directory(dir / "folder");
  EXPECT_FALSE(RemoveFile(dir / "folder"));
  EXPECT_TRUE(DirectoryExists(dir / "folder"));
}
#endif

#ifndef _WIN32  // POSIX modes, links or times
TEST_F(FileTest, PermissionsAreSetExactly) {
  const std::string path = dir.Write("f", "x");
  File file = File::Create(path, 0600);
  file.SetPermissions(0640);
  file.Close();
  EXPECT_EQ(PermissionsOf(path), 0640u);
  EXPECT_FALSE(PermissionsOf(dir / "missing"));
}
#endif

}  // namespace
}  // namespace morvale
