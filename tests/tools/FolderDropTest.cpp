// A folder dropped on morvale-pack: the source and the screen saver beside it, the source that is
// there used as it stands, and on every failure a report of what to do with nothing left
// written. The names are beyond any one code page, as a person's folders are; the fixtures are
// written through the file service so that they are the same names under Windows too.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "platform/FileSystem.h"
#include "platform/Utf8Path.h"
#include "support/DecoderChecks.h"
#include "support/ImageFixtures.h"
#include "support/ScratchDirectory.h"
#include "tools/pack/FolderDrop.h"

namespace morvale::pack {
namespace {

constexpr const char* kName = "Отпуск 夏 2024";
const std::string kPlayerBytes = "a stand-in for the player\n";

std::string Text(const std::vector<std::uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

// A user's pictures folder with a folder of holiday photos in it, and a player to build onto.
struct Scene {
  Scene() {
    MakeDirectories(folder + "/Пляж");
    const test::Bytes jpeg = test::EncodeJpeg(test::Blocks(16, 12));
    WriteNewFile(folder + "/Море 1.jpg", Text(jpeg));
    WriteNewFile(folder + "/Пляж/山 2.jpg", Text(jpeg));
    WriteNewFile(folder + "/список.txt", "not a picture");
    WriteNewFile(player, kPlayerBytes);
  }

  FolderDropReport Drop(const std::string& dropped) const {
    return MakeSaverBesideFolder(dropped, player, [](const Bitmap&, const std::string& path) {
      WriteNewFile(path, "preview");
    });
  }
  std::vector<std::string> BesideTheFolder() const {
    std::vector<std::string> names = DirectoryEntries(pictures);
    std::sort(names.begin(), names.end());
    return names;
  }
  // A file beside the folder, as the report names it.
  std::string Beside(const std::string& suffix) const {
    return PathFromUtf8(pictures + "/" + kName + suffix).lexically_normal().string();
  }

  test::ScratchDirectory dir;
  const std::string pictures = dir / "Ann Lee Кузнецова/Pictures";
  const std::string folder = pictures + "/" + kName;
  const std::string player = dir / "morvalesaver.scr";
};

void ExpectSaid(const FolderDropReport& report, const std::vector<std::string>& said) {
  for (const std::string& s : said) EXPECT_NE(report.text.find(s), std::string::npos) << s << "\nin:\n" << report.text;
}

TEST(FolderDrop, MakesTheSourceAndTheScreenSaverBesideTheFolder) {
  const Scene scene;
  const FolderDropReport report = scene.Drop(scene.folder + "/");  // Explorer may pass a separator at the end
  ASSERT_TRUE(report.made) << report.text;
  const std::string name = kName;
  EXPECT_EQ(scene.BesideTheFolder(), (std::vector<std::string>{name, name + "-preview.png", name + ".ini", name + ".scr"}));

  const std::string source = Text(ReadWholeFile(scene.Beside(".ini")));
  EXPECT_NE(source.find("File0=" + name + "/Море 1.jpg" + std::string(kTextLineEnd)), std::string::npos) << source;
  EXPECT_NE(source.find("File1=" + name + "/Пляж/山 2.jpg"), std::string::npos);
  const std::string saver = Text(ReadWholeFile(scene.Beside(".scr")));
  EXPECT_EQ(saver.substr(0, kPlayerBytes.size()), kPlayerBytes);
  EXPECT_NE(saver.find("ScreensaverName=" + name), std::string::npos);

  EXPECT_EQ(report.title, "Screen saver made");
  ExpectSaid(report, {"Made the screen saver \"" + name + "\" of 2 pictures:\n" + scene.Beside(".scr") + "\n",
                      "список.txt: not a picture", name + ".ini beside it now holds",
                      "right-click " + name + ".scr and choose Test"});
}

TEST(FolderDrop, TheSourceThatIsThereIsUsedAsItStands) {
  const Scene scene;
  const std::string written = "[CustomizeSettingDlg]\nScreensaverName=Harbour Lights\n[Picture]\nImageCount=1\n"
                              "[Pictures]\nFile0=" + std::string(kName) + "/Море 1.jpg\nFile0Sise=3\n";
  WriteNewFile(scene.Beside(".ini"), written);
  const FolderDropReport report = scene.Drop(scene.folder);
  ASSERT_TRUE(report.made) << report.text;
  EXPECT_EQ(Text(ReadWholeFile(scene.Beside(".ini"))), written);
  EXPECT_FALSE(FileExists(scene.Beside("-preview.png")));
  EXPECT_NE(Text(ReadWholeFile(scene.Beside(".scr"))).find("ScreensaverName=Harbour Lights"), std::string::npos);
  ExpectSaid(report, {"\"Harbour Lights\" of 1 picture:\n", "already beside the folder, as it stands",
                      std::string(kName) + ".ini:7: warning: "});
}

// Every failure names the problem and what to do, and leaves beside the folder what was there.
TEST(FolderDrop, AFailureSaysWhatToDoAndLeavesNothingWritten) {
  const std::string name = kName;
  const struct Case {
    const char* what;
    std::function<void(const Scene&)> arrange;
    enum { Folder, Drive, Picture } dropped;
    std::vector<std::string> said;
  } cases[] = {
      {"no pictures",
       [](const Scene& s) {
         for (const char* f : {"/Море 1.jpg", "/Пляж/山 2.jpg"}) RemoveFile(s.folder + f);
       },
       Case::Folder, {"No pictures in ", "What to do: put the pictures in the folder"}},
      {"no player", [](const Scene& s) { RemoveFile(s.player); }, Case::Folder,
       {" is missing: a screen saver is a copy of it", "What to do: put morvalesaver.scr back beside morvale-pack.exe"}},
      {"a preview in the way", [](const Scene& s) { WriteNewFile(s.Beside("-preview.png"), "someone's picture"); },
       Case::Folder, {"-preview.png is in the way", "What to do: move or rename it"}},
      {"a source with errors", [](const Scene& s) { WriteNewFile(s.Beside(".ini"), "[Picture]\nImageCount=1\n[Pictures]\nFile0=gone.jpg\n"); },
       Case::Folder,
       {"1 error in " + name + ".ini; nothing was written:\n- " + name + ".ini:4: error: File0=gone.jpg: no such file",
        "What to do: open " + name + ".ini (with Notepad)"}},
      // new has written the source and its preview by then: they go again.
      {"a screen saver that cannot be written", [](const Scene& s) { MakeDirectories(s.Beside(".scr") + "/in the way"); },
       Case::Folder, {"What to do: check that the disk has room"}},
      {"a whole drive", [](const Scene&) {}, Case::Drive, {" is a whole drive", "What to do: drop a folder of pictures"}},
      {"a picture, not a folder", [](const Scene&) {}, Case::Picture, {"Море 1.jpg is not a folder.", "What to do: drop a folder"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Scene scene;
    c.arrange(scene);
    const std::vector<std::string> before = scene.BesideTheFolder();
    const FolderDropReport report = scene.Drop(c.dropped == Case::Drive     ? PathFromUtf8(scene.dir.Path()).root_path().string()
                                               : c.dropped == Case::Picture ? scene.folder + "/Море 1.jpg"
                                                                            : scene.folder);
    EXPECT_FALSE(report.made);
    EXPECT_EQ(report.title, "No screen saver made");
    ExpectSaid(report, c.said);
    EXPECT_EQ(scene.BesideTheFolder(), before);
  }
}

}  // namespace
}  // namespace morvale::pack
