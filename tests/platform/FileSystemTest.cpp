// POSIX calls make the files and links some cases need; those cases are POSIX only.
#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include "platform/FileSystem.h"
#include "support/ScratchDirectory.h"

namespace morvale {
namespace {

using test::ScopedEnv;
using test::ScratchDirectory;

TEST(FileNames, BaseNameAndExtensionSplitAtThePlatformsSeparators) {
  struct Case {
    const char* path;
    const char* base;
    const char* extension;
    // Split at '/' and '\\', as on Windows: only where a backslash is in the path.
    const char* windowsBase = nullptr;
    // Left null, the Windows split equals the POSIX one.
    const char* windowsExtension = nullptr;
  };
  // With '/' alone, C:\some.dir\noext has no separator, so its last dot splits it into C:\some and
  // .dir\noext. With '\' too, the base is noext and there is no extension.
  const Case cases[] = {
      {"/opt/savers/my.show.scr", "my.show", ".scr"},
      {"Sunset.scr", "Sunset", ".scr"},
      {"/usr/bin/morvalesaver", "morvalesaver", ""},
      {"/some.dir/noext", "noext", ""},
      {"/p/PICTURE.JPEG", "PICTURE", ".JPEG"},
      {"/p/a.jpg.gif", "a.jpg", ".gif"},
      {"/p/jpg", "jpg", ""},
      {".gif", "", ".gif"},
      {"", "", ""},
      {"C:\\Savers\\My Show.scr", "C:\\Savers\\My Show", ".scr", "My Show", ".scr"},
      {"C:\\some.dir\\noext", "C:\\some", ".dir\\noext", "noext", ""},
      {"D:/mixed\\dir.x/Sunset.scr", "Sunset", ".scr", "Sunset", ".scr"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(BaseName(c.path, "/"), c.base) << c.path;
    EXPECT_EQ(FileExtension(c.path, "/"), c.extension) << c.path;
    EXPECT_EQ(BaseName(c.path, "/\\"), c.windowsBase ? c.windowsBase : c.base) << c.path;
    EXPECT_EQ(FileExtension(c.path, "/\\"), c.windowsExtension ? c.windowsExtension : c.extension)
        << c.path;
    // Without a choice, the rule of the platform built for.
    EXPECT_EQ(BaseName(c.path), BaseName(c.path, kPathSeparators)) << c.path;
  }
#ifndef _WIN32
  // On POSIX builds the default splits at '/' only.
  EXPECT_EQ(kPathSeparators, "/");
#endif
}

#ifndef _WIN32  // POSIX modes, links or times
// TMPDIR comes back with a trailing slash and falls back to /tmp/ when unset. An empty
// XDG_CONFIG_HOME counts as unset, leading to HOME/.config. The braces end each ScopedEnv before
// the next case sets its own.
TEST(Directories, TemporaryAndSettingsDirectoriesFollowTheEnvironment) {
  {
    ScopedEnv tmp("TMPDIR", "/var/tmp/x");
    EXPECT_EQ(TempDirectory(), "/var/tmp/x/");
  }
  {
    ScopedEnv tmp("TMPDIR", nullptr);
    EXPECT_EQ(TempDirectory(), "/tmp/");
  }
  {
    ScopedEnv config("XDG_CONFIG_HOME", "/home/u/cfg");
    EXPECT_EQ(SettingsDirectory(), "/home/u/cfg/morvalesaver");
  }
  {
    ScopedEnv config("XDG_CONFIG_HOME", "");
    ScopedEnv home("HOME", "/home/u");
    EXPECT_EQ(SettingsDirectory(), "/home/u/.config/morvalesaver");
  }
}
#endif

#ifndef _WIN32  // POSIX modes, links or times
TEST(Directories, MakeDirectoriesCreatesTheMissingParents) {
  ScratchDirectory dir;
  ScopedEnv config("XDG_CONFIG_HOME", (dir / "deep/config").c_str());
  // The configuration home lies two levels below the scratch directory and does not exist yet.
  EXPECT_FALSE(DirectoryExists(SettingsDirectory()));
  MakeDirectories(SettingsDirectory());
  EXPECT_TRUE(DirectoryExists(dir / "deep/config/morvalesaver"));
  MakeDirectories(SettingsDirectory());  // there already: fine
  const std::string file = dir.Write("file", "x");
  // A file as a parent makes creation fail.
  EXPECT_THROW(MakeDirectories(file + "/below"), std::runtime_error);
}
#endif

#ifndef _WIN32  // POSIX modes, links or times
TEST(Directories, APrivateDirectoryIsClosedAndNeverTakesWhatIsThere) {
  ScratchDirectory dir;
  const std::string made = dir / "private";
  // Must make a new directory with mode 0700 exactly; lstat checks the path itself, not the target
  // of a link.
  MakePrivateDirectory(made);
  struct stat st {};
  ASSERT_EQ(::lstat(made.c_str(), &st), 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode));
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  // An existing directory, a file or a missing parent is an error.
  EXPECT_THROW(MakePrivateDirectory(made), std::runtime_error);
  EXPECT_THROW(MakePrivateDirectory(dir.Write("file", "x")), std::runtime_error);
  EXPECT_THROW(MakePrivateDirectory(dir / "missing/child"), std::runtime_error);

  // The IfMissing form reports whether it made the directory.
  EXPECT_FALSE(MakePrivateDirectoryIfMissing(made));
  EXPECT_TRUE(MakePrivateDirectoryIfMissing(dir / "second"));
  EXPECT_TRUE(DirectoryExists(dir / "second"));
}
#endif

#ifndef _WIN32  // POSIX modes, links or times
TEST(ProgramFile, IsThisProgramsAbsolutePath) {
  const std::string self = ProgramFilePath();
  EXPECT_EQ(self.front(), '/');
  // The test program runs as test_platform, so its own path ends in that name.
  EXPECT_EQ(BaseName(self), "test_platform");
  EXPECT_TRUE(FileExists(self));
  EXPECT_EQ(AbsolutePath("rel.ini").front(), '/');
  EXPECT_EQ(AbsolutePath("/a/b.ini"), "/a/b.ini");
}

// The POSIX rules for the private directory; Windows keeps it in the user's own temporary
// directory (WindowsFileSystemTest).
class PrivateDirectoryTest : public ::testing::Test {
 protected:
  ScratchDirectory dir;
  // With the runtime directory unset, PrivateDirectory falls back to TMPDIR, here the scratch
  // directory, and a name carrying this user's id.
  ScopedEnv runtime{"XDG_RUNTIME_DIR", nullptr};
  ScopedEnv tmp{"TMPDIR", dir.Path().c_str()};
  std::string expected = dir / ("morvalesaver-" + std::to_string(::getuid()));
};

TEST_F(PrivateDirectoryTest, TheRuntimeDirectoryComesFirst) {
  // A set runtime directory is returned with a slash, before any temporary directory is tried.
  ScopedEnv runtimeSet("XDG_RUNTIME_DIR", "/run/user/1000");
  EXPECT_EQ(PrivateDirectory(), "/run/user/1000/");
}

TEST_F(PrivateDirectoryTest, ElseAClosedDirectoryInTheTemporaryDirectory) {
  EXPECT_EQ(PrivateDirectory(), expected + "/");
  struct stat st {};
  ASSERT_EQ(::lstat(expected.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  EXPECT_EQ(PrivateDirectory(), expected + "/");  // the second call takes it as it is
}

TEST_F(PrivateDirectoryTest, WhatOthersCouldHavePlacedThereIsRefused) {
  ScratchDirectory elsewhere;
  struct Case {
    const char* what;
    std::function<void()> make;
  };
  const Case cases[] = {
      {"a link", [&] { ASSERT_EQ(::symlink(elsewhere.Path().c_str(), expected.c_str()), 0); }},
      {"a file", [&] { test::WriteFileText(expected, "x"); }},
      {"an open directory", [&] {
         // chmod after mkdir sets 0755 exactly, whatever the umask strips from mkdir's mode.
         ASSERT_EQ(::mkdir(expected.c_str(), 0700), 0);
         ASSERT_EQ(::chmod(expected.c_str(), 0755), 0);
       }},
  };
  for (const Case& c : cases) {
    c.make();
    EXPECT_THROW(PrivateDirectory(), std::runtime_error) << c.what;
    // Clears the planted entry, removing a link and not its target, so the next case starts from
    // nothing.
    std::filesystem::remove(expected);
  }
}
#endif

class DeleteTreeTest : public ::testing::Test {
 protected:
  ScratchDirectory dir;
};

#ifndef _WIN32  // POSIX modes, links or times
TEST_F(DeleteTreeTest, RemovesEverythingButFollowsNoLink) {
  ScratchDirectory outside;
  const std::string kept = outside.Write("keep/precious.txt", "precious");
  dir.Write("tree/a.txt", "a");
  dir.Write("tree/sub/deeper/b.txt", "b");
  ASSERT_EQ(::symlink((outside / "keep").c_str(), (dir / "tree/sub/link-to-dir").c_str()), 0);
  ASSERT_EQ(::symlink(kept.c_str(), (dir / "tree/link-to-file").c_str()), 0);
  // Without write permission on deeper, the system refuses a user other than root the removal of
  // b.txt, yet the whole tree must still go.
  ASSERT_EQ(::chmod((dir / "tree/sub/deeper").c_str(), 0500), 0);  // read-only, still ours

  EXPECT_TRUE(DeleteTree(dir / "tree"));
  EXPECT_FALSE(std::filesystem::exists(dir / "tree"));
  // The file behind both links survives, so the links were removed, not followed.
  EXPECT_EQ(test::ReadFileText(kept), "precious");
}
#endif

TEST_F(DeleteTreeTest, AMissingPathIsFineAndAFileIsRemoved) {
  // A path that is not there counts as deleted.
  EXPECT_TRUE(DeleteTree(dir / "never-made"));
  const std::string file = dir.Write("file.txt", "x");
  EXPECT_TRUE(DeleteTree(file));
  EXPECT_FALSE(std::filesystem::exists(file));
}

#ifndef _WIN32  // POSIX modes, links or times
TEST_F(DeleteTreeTest, ALinkIsRefusedAndItsTargetKept) {
  const std::string target = dir.Write("target/file.txt", "x");
  ASSERT_EQ(::symlink((dir / "target").c_str(), (dir / "link").c_str()), 0);
  // A link given as the root is refused, unlike links found inside a tree.
  EXPECT_THROW(DeleteTree(dir / "link"), std::runtime_error);
  EXPECT_TRUE(std::filesystem::exists(target));
  EXPECT_TRUE(std::filesystem::is_symlink(dir / "link"));
}
#endif

#ifndef _WIN32  // POSIX modes, links or times
TEST_F(DeleteTreeTest, ADirectoryOfAnotherUserIsRefused) {
  // Giving a directory to another user id needs root; without it the case cannot be set up.
  if (::getuid() != 0) GTEST_SKIP() << "only root can give a directory to another user";
  const std::string file = dir.Write("foreign/file.txt", "x");
  ASSERT_EQ(::chown((dir / "foreign").c_str(), 4242, 4242), 0);
  EXPECT_THROW(DeleteTree(dir / "foreign"), std::runtime_error);
  EXPECT_TRUE(std::filesystem::exists(file));
}
#endif

}  // namespace
}  // namespace morvale
