// POSIX calls make the files and links some cases need; those cases are POSIX only.
#ifndef _WIN32
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/PackageBytes.h"
#include "package/Unpacker.h"
#include "package/WorkDirectory.h"
#include "platform/FileSystem.h"
#include "support/EndedProcess.h"
#include "support/ScratchDirectory.h"

namespace morvale {
namespace {

namespace fs = std::filesystem;
using test::PackageBytes;
using test::ReadFileText;
using test::ScratchDirectory;

// Two pictures (the first with a sound), one music file, splash, background, banner, readme.
PackageBytes FullPackage() {
  // The manifest uses CRLF line ends, and the unpacked copy must keep them byte for byte.
  PackageBytes p;
  p.manifest =
      "[Identify]\r\nId=abc\r\n"
      "[CustomizeSettingDlg]\r\nBannerFileDiskSize=6\r\nBannerFileType=.gif\r\nTxtFileDiskSize=6\r\n"
      "[Music]\r\nMusicCount=1\r\n[Musics]\r\nMusic1Size=5\r\nMusic1Type=.mp3\r\n"
      "[Background]\r\nBackgroundMod=2\r\nBackgroundImageDiskSize=4\r\nBackgroundImageType=.jpg\r\n"
      "[Splash]\r\nSplashDiskSize=6\r\nSplashScreenImageType=.gif\r\n"
      "[Picture]\r\nImageCount=2\r\n[Pictures]\r\nFile0DiskSize=4\r\nFile0Type=.jpg\r\n"
      "FileSound0DiskSize=6\r\nFileSound0Type=.wav\r\nFile1DiskSize=3\r\nFile1Type=.gif\r\n";
  // Listed in the layout's role order: banner, readme, music 1, background, splash, picture 0, its
  // sound, picture 1.
  p.stored = {"BANNER", "README", "MUSIC", "BACK", "SPLASH", "PIC0", "SOUND0", "GIF"};
  return p;
}

class UnpackerTest : public ::testing::Test {
 protected:
  ScratchDirectory dir;
  // The work directory sits inside the scratch directory, so every case removes it with the rest.
  std::string work = dir / "screensavertempdirectory";
  std::string Write(const PackageBytes& p) { return dir.Write("saver.scr", p.Bytes()); }
};

// Only the manifest and the music go into the work directory; every other file the show takes
// is located in the package, which stays open, and read from there.
TEST_F(UnpackerTest, UnpacksTheManifestAndTheMusicAndLocatesTheRest) {
  PackageBytes p = FullPackage();
  // UnpackForShow gives no value when the package flag is off, and otherwise an open reader plus
  // the located files.
  std::optional<UnpackedPackage> unpacked = UnpackForShow(Write(p), work);
  ASSERT_TRUE(unpacked);
  ASSERT_TRUE(unpacked->Package);
  EXPECT_EQ(unpacked->WorkDirectory, work);
  EXPECT_EQ(unpacked->ManifestPath, work + "/screensaversetup.ini");
  EXPECT_EQ(ReadFileText(unpacked->ManifestPath), p.manifest);
  EXPECT_EQ(ReadFileText(work + "/musics/Music1.mp3"), "MUSIC");
  // Exactly two regular files are written: the manifest copy and the music file.
  std::size_t count = 0;
  for (auto it = fs::recursive_directory_iterator(work); it != fs::recursive_directory_iterator(); ++it)
    count += it->is_regular_file();
  EXPECT_EQ(count, 2u);

  const std::pair<const char*, const char*> expected[] = {
      {"musics/Music1.mp3", "MUSIC"},        {"background/background.jpg", "BACK"},
      {"splash/splash.gif", "SPLASH"},       {"pictures/Picture0.jpg", "PIC0"},
      {"pictures/PictureSound0.wav", "SOUND0"}, {"pictures/Picture1.gif", "GIF"},
  };
  // Banner and readme are the settings dialog's; the show passes over them.
  ASSERT_EQ(unpacked->Files.size(), std::size(expected));
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    const StoredFile& f = unpacked->Files[i];
    EXPECT_EQ(f.WorkPath, expected[i].first);
    const std::vector<std::uint8_t> bytes = unpacked->Package->ReadStoredBytes(f.Offset, f.Size);
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), expected[i].second) << f.WorkPath;
  }
  // The work directory is created readable and writable by its owner only.
  EXPECT_EQ(PermissionsOf(work), 0700u);
}

TEST_F(UnpackerTest, NoPackageMeansNothingIsUnpacked) {
  PackageBytes p = FullPackage();
  p.flag = 0;
  // With the flag off nothing is created, not even the work directory.
  EXPECT_FALSE(UnpackForShow(Write(p), work));
  EXPECT_FALSE(fs::exists(work));
}

TEST_F(UnpackerTest, AStaleWorkDirectoryLeavesNothingBehind) {
  // Files left by an earlier run, including a nested directory, must all be gone after unpacking.
  dir.Write("screensavertempdirectory/pictures/Picture5.jpg", "old");
  dir.Write("screensavertempdirectory/leftover/deep/file", "old");
  ASSERT_TRUE(UnpackForShow(Write(FullPackage()), work));
  EXPECT_FALSE(fs::exists(work + "/pictures/Picture5.jpg"));
  EXPECT_FALSE(fs::exists(work + "/leftover"));
  EXPECT_TRUE(fs::exists(work + "/musics/Music1.mp3"));
}

#ifndef _WIN32  // POSIX modes, links or times
TEST_F(UnpackerTest, AWorkDirectoryThatIsALinkIsRefused) {
  ScratchDirectory target;
  const std::string victim = target.Write("important.txt", "keep me");
  // The work path is made a symbolic link to another directory before unpacking; unpacking must
  // throw and leave that directory untouched.
  ASSERT_EQ(::symlink(target.Path().c_str(), work.c_str()), 0);
  EXPECT_THROW(UnpackForShow(Write(FullPackage()), work), std::runtime_error);
  EXPECT_EQ(ReadFileText(victim), "keep me");
  EXPECT_FALSE(fs::exists(target / "pictures"));
}
#endif

TEST_F(UnpackerTest, ADamagedPackageFailsBeforeWritingAnything) {
  PackageBytes p = FullPackage();
  // 15 characters is the length of "File1DiskSize=3"; at 9999 picture 1 passes the start of the
  // file, and the layout fails before the work directory exists.
  p.manifest.replace(p.manifest.find("File1DiskSize=3"), 15, "File1DiskSize=9999");
  try {
    UnpackForShow(Write(p), work);
    FAIL() << "no error";
  } catch (const PackageError& e) {
    EXPECT_EQ(std::string(e.what()), "package is damaged: File1DiskSize 9999 reaches before the start of the file");
  }
  EXPECT_FALSE(fs::exists(work));
}

#ifndef _WIN32  // POSIX file size limits and symbolic links
// Makes every write past `bytes` in one file fail, as a full disk does, while it lives.
class FileSizeLimit {
 public:
  // Lowers the soft file-size limit for this process and saves the old limit and SIGXFSZ handler
  // so the destructor can restore both.
  explicit FileSizeLimit(rlim_t bytes) {
    ::getrlimit(RLIMIT_FSIZE, &saved_);
    previous_ = ::signal(SIGXFSZ, SIG_IGN);  // the write fails instead of ending the process
    rlimit limit = saved_;
    limit.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &limit);
  }
  // Restores the saved limit and handler, so later cases write without the cap.
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &saved_);
    ::signal(SIGXFSZ, previous_);
  }

 private:
  rlimit saved_{};
  void (*previous_)(int) = nullptr;
};

TEST_F(UnpackerTest, AWriteThatFailsHalfWayLeavesNoWorkDirectory) {
  PackageBytes p = FullPackage();
  // 12 characters is "Music1Size=5". The 256 KiB music file passes the 64 KiB cap while the
  // manifest fits below it, so the write fails part way through the music.
  const std::string big(256 * 1024, 'P');
  p.manifest.replace(p.manifest.find("Music1Size=5"), 12, "Music1Size=" + std::to_string(big.size()));
  p.stored[2] = big;  // the music file, after the manifest has been written
  const std::string package = Write(p);
  try {
    // The limit lives only inside the try block and is lifted during unwinding, before the catch
    // and the checks below run.
    FileSizeLimit full(64 * 1024);
    UnpackForShow(package, work);
    FAIL() << "no error";
  } catch (const std::runtime_error& e) {
    // The error message names the file whose write failed.
    EXPECT_NE(std::string(e.what()).find("Music1.mp3"), std::string::npos) << e.what();
  }
  EXPECT_FALSE(fs::exists(work));
}

// What a failed write leaves in a directory of the caller's: nothing it wrote. A link planted
// for a subdirectory is not written through.
TEST_F(UnpackerTest, WritingStoredFilesNeverGoesThroughALinkAndTakesBackWhatItWrote) {
  PackageBytes p = FullPackage();
  // The layout is built by hand, so WriteStoredFiles runs on a directory of the caller's rather
  // than one the unpacker prepared.
  PackageReader reader(Write(p));
  const Manifest m = ReadManifest(ProfileText(reader.ReadManifest()), ManifestKind::Package);
  const std::vector<StoredFile> files = LayOutPackage(m, reader.ManifestStart(), LayoutExtent::Everything);
  ScratchDirectory elsewhere;
  ScratchDirectory into;
  // The pictures subdirectory is a link to another directory, and no stored picture may land
  // there.
  ASSERT_EQ(::symlink(elsewhere.Path().c_str(), (into / "pictures").c_str()), 0);
  EXPECT_THROW(WriteStoredFiles(reader, files, into.Path()), std::runtime_error);
  EXPECT_TRUE(fs::is_empty(elsewhere.Path()));
  std::vector<std::string> left;
  for (const auto& entry : fs::directory_iterator(into.Path())) left.push_back(entry.path().filename());
  EXPECT_EQ(left, std::vector<std::string>{"pictures"});  // only the link that was there
}
#endif

// With no player bytes the manifest starts at 4, and the third 2-byte picture reaches before byte
// 0.
TEST_F(UnpackerTest, MorePicturesThanStoredIsAnError) {
  PackageBytes p;
  p.player = "";
  p.manifest = "[Picture]\nImageCount=3\n[Pictures]\nFile0DiskSize=2\nFile1DiskSize=2\nFile2DiskSize=2\n";
  p.stored = {"aa", "bb"};
  EXPECT_THROW(UnpackForShow(Write(p), work), PackageError);
}

// Picture 0 has size 0 and is left out, so the one stored entry is picture 1, read from the
// package; the pictures directory stays empty because pictures are not written out.
TEST_F(UnpackerTest, APictureOfSizeZeroIsNotStored) {
  PackageBytes p;
  p.manifest = "[Picture]\nImageCount=2\n[Pictures]\nFile0DiskSize=0\nFile0Type=.jpg\nFile1DiskSize=2\nFile1Type=.jpg\n";
  p.stored = {"bb"};
  const std::optional<UnpackedPackage> unpacked = UnpackForShow(Write(p), work);
  ASSERT_TRUE(unpacked);
  ASSERT_EQ(unpacked->Files.size(), 1u);
  EXPECT_EQ(unpacked->Files[0].Number, 1);
  EXPECT_EQ(unpacked->Package->ReadStoredBytes(unpacked->Files[0].Offset, 2), (std::vector<std::uint8_t>{'b', 'b'}));
  EXPECT_TRUE(fs::is_empty(work + "/pictures"));
}

// The preview is put first in both the manifest and the stored list to match its place at the head
// of the role order.
TEST_F(UnpackerTest, TheDialogAndThePreviewTakeTheirFilesWithoutTheFlag) {
  PackageBytes p = FullPackage();
  p.flag = 0;  // not looked at
  p.manifest.insert(0, "[CustomizePreviewDlg]\r\nPreviewImageDiskSize=7\r\nPreviewImageType=.jpg\r\n");
  p.stored.insert(p.stored.begin(), "PREVIEW");
  PackageReader reader(Write(p));
  CustomizeContent content = ReadCustomizeContent(reader);
  EXPECT_EQ(content.Content.Identify.Id, "abc");
  EXPECT_EQ(content.ManifestText, p.manifest);
  // After a failed EXPECT_NE the lambda still returns, with an empty string, so a missing role
  // does not dereference a null pointer.
  auto bytes = [&](StoredFileRole role) {
    const StoredFile* f = FindStoredFile(content.Files, role);
    EXPECT_NE(f, nullptr);
    std::vector<char> b = f ? reader.ReadAt(f->Offset, f->Size) : std::vector<char>();
    return std::string(b.begin(), b.end());
  };
  EXPECT_EQ(bytes(StoredFileRole::PreviewImage), "PREVIEW");
  EXPECT_EQ(bytes(StoredFileRole::BannerImage), "BANNER");
  EXPECT_EQ(bytes(StoredFileRole::ReadmeText), "README");
}

#ifndef _WIN32  // the private directory's POSIX rule; Windows': WindowsFileSystemTest
TEST_F(UnpackerTest, TheWorkDirectoryLivesInThePrivateDirectory) {
  test::ScopedEnv runtime("XDG_RUNTIME_DIR", dir.Path().c_str());
  // The name is the fixed prefix, a dash and this process's id, under XDG_RUNTIME_DIR.
  EXPECT_EQ(WorkDirectoryPath(), dir.Path() + "/screensavertempdirectory-" + std::to_string(::getpid()));
  // Preparing returns the same path and creates the four subdirectories the show writes into.
  EXPECT_EQ(PrepareWorkDirectory(), WorkDirectoryPath());
  for (const char* sub : {"musics", "background", "splash", "pictures"})
    EXPECT_TRUE(DirectoryExists(WorkDirectoryPath() + "/" + sub)) << sub;
  EXPECT_TRUE(DeleteWorkDirectory(WorkDirectoryPath()));
  EXPECT_FALSE(fs::exists(WorkDirectoryPath()));
}
#endif

#ifndef _WIN32  // the private directory's POSIX rule
TEST_F(UnpackerTest, WorkDirectoriesOfEndedShowsAreRemovedThoseOfRunningOnesStay) {
  test::ScopedEnv runtime("XDG_RUNTIME_DIR", dir.Path().c_str());
  const std::string base = dir / "screensavertempdirectory-";
  // One directory carries the id of a process that has ended, one that of the running parent and
  // one this process's own id.
  const std::string ended = base + std::to_string(test::EndedProcessId());
  const std::string running = base + std::to_string(::getppid());
  const std::string own = WorkDirectoryPath();
  for (const std::string& work : {ended, running, own}) {
    PrepareWorkDirectory(work);
    // dir.Write takes a path relative to the scratch directory, so the scratch prefix and its
    // slash are cut off.
    dir.Write(work.substr(dir.Path().size() + 1) + "/pictures/Picture0.jpg", "PIC0");
  }
  // Names without a dash, with a non-numeric suffix, or with an empty suffix are not work
  // directories of a show and must stay.
  const std::string others[] = {"screensavertempdirectory", "screensavertempdirectory-12x",
                                "screensavertempdirectory-"};
  for (const std::string& name : others) fs::create_directory(dir / name);

  // Only the ended process's directory is removed, and the return value counts the removals.
  EXPECT_EQ(RemoveStaleWorkDirectories(), 1);
  EXPECT_FALSE(fs::exists(ended));
  EXPECT_TRUE(fs::exists(running + "/pictures/Picture0.jpg"));
  EXPECT_TRUE(fs::exists(own + "/pictures/Picture0.jpg"));
  for (const std::string& name : others) EXPECT_TRUE(fs::exists(dir / name)) << name;
}
#endif

}  // namespace
}  // namespace morvale
