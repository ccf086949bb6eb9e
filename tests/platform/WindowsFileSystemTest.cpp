// The file service's Windows rules: the user's own directories, drive-letter paths, UTF-8 names
// that reach the wide-character API whole, replacement over an existing file, read-only files
// in a removed tree. Built for Windows only (the tests run under wine64).
#ifdef _WIN32

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/FileSystem.h"
#include "support/ScratchDirectory.h"

namespace morvale {
namespace {

using test::ScratchDirectory;

TEST(WindowsDirectories, TemporaryPrivateAndSettingsDirectoriesAreTheUsersOwn) {
  const std::string temp = TempDirectory();
  EXPECT_EQ(temp.back(), '\\');
  const std::string priv = PrivateDirectory();
  EXPECT_EQ(priv, temp + "MorvaleSaver\\");
  EXPECT_TRUE(DirectoryExists(priv.substr(0, priv.size() - 1)));

  // %APPDATA%\MorvaleSaver: the Windows directory is not the user's to write.
  const char* appData = std::getenv("APPDATA");
  ASSERT_NE(appData, nullptr);
  EXPECT_EQ(SettingsDirectory(), std::string(appData) + "\\MorvaleSaver");
}

TEST(WindowsPaths, ProgramFileAndAbsolutePathsCarryTheDrive) {
  const std::string self = ProgramFilePath();
  ASSERT_GT(self.size(), 3u);
  EXPECT_EQ(self.substr(1, 2), ":\\");
  EXPECT_EQ(BaseName(self), "test_platform");
  EXPECT_TRUE(FileExists(self));
  EXPECT_EQ(AbsolutePath("rel.ini").substr(1, 2), ":\\");
  // Written as the caller wrote it, so messages name the same text.
  EXPECT_EQ(AbsolutePath("C:/a/b.ini"), "C:/a/b.ini");
  EXPECT_EQ(AbsolutePath("\\\\host\\share\\b.ini"), "\\\\host\\share\\b.ini");
}

TEST(WindowsFiles, Utf8NamesReachTheSystemWhole) {
  ScratchDirectory dir;
  const std::string path = dir / "Fr\xC3\xBCh \xE2\x98\x80.ini";  // "Früh ☀.ini"
  WriteNewFile(path, "[S]\r\nK=1\r\n");
  EXPECT_TRUE(FileExists(path));
  const std::vector<std::uint8_t> bytes = ReadWholeFile(path);
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "[S]\r\nK=1\r\n");
  // The system holds the name in UTF-16, as a Windows user would see it.
  bool found = false;
  for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(dir.Path())))
    found = found || entry.path().filename().wstring() == L"Fr\u00FCh \u2600.ini";
  EXPECT_TRUE(found);
}

TEST(WindowsFiles, ReplacingTakesThePlaceOfAnExistingFile) {
  ScratchDirectory dir;
  const std::string target = dir.Write("settings.ini", "old");
  const std::string replacement = dir.Write("settings.ini.new", "new");
  ReplaceFile(target, replacement);
  EXPECT_EQ(test::ReadFileText(target), "new");
  EXPECT_FALSE(FileExists(replacement));
}

TEST(WindowsFiles, DeleteTreeTakesReadOnlyFilesToo) {
  ScratchDirectory dir;
  const std::string file = dir.Write("tree/sub/locked.txt", "x");
  std::filesystem::permissions(file, std::filesystem::perms::owner_read, std::filesystem::perm_options::replace);
  EXPECT_TRUE(DeleteTree(dir / "tree"));
  EXPECT_FALSE(std::filesystem::exists(dir / "tree"));
}

}  // namespace
}  // namespace morvale

#endif  // _WIN32
