// Checks, build and cancel, play and the preview pane, on the fake view and virtual time.
#include <gtest/gtest.h>

#include <filesystem>

#include "authoring/PackageWriter.h"
#include "authoring/PreviewPicture.h"
#include "package/Manifest.h"
#include "package/PackageReader.h"
#include "platform/IniFile.h"
#include "stage/FrameRenderer.h"
#include "studio/PictureSettings.h"
#include "tests/studio/StudioFixture.h"

namespace morvale::studio::test {
namespace {

namespace fs = std::filesystem;

class StudioRun : public StudioFixture {
 protected:
  // Starts the build and serves the loop until the Studio is no longer busy.
  void BuildAndWait() {
    studio->Build();
    SettleUntil([this] { return !studio->Busy(); });
  }
  // No file of the build's is left but those it finished.
  std::vector<std::string> Leftovers() {
    std::vector<std::string> parts;
    for (const auto& e : fs::directory_iterator(dir.Path()))
      if (e.path().extension() == ".part" || e.path().string().find(".tmp") != std::string::npos)
        parts.push_back(e.path().filename().string());
    return parts;
  }
};

// Deleting b.jpg and giving c.jpg a missing sound yields two problems. The first is an error on
// picture 1, and showing it selects that picture.
TEST_F(StudioRun, ChecksNameThePictureAtFaultAndAClickGoesThere) {
  Studio& s = WithPhotos({"a.jpg", "b.jpg", "c.jpg"});
  EXPECT_TRUE(view.problems.empty()) << view.problems.front().text;
  fs::remove(dir / "b.jpg");
  s.Select({2});
  s.SetPictureValue(kSound, dir / "gone.wav");
  ASSERT_EQ(view.problems.size(), 2u);
  EXPECT_EQ(view.problems[0], (Problem{dir / "b.jpg" + " is missing: put it back, or remove the picture and add it again", 1, true}));
  EXPECT_EQ(view.problems[1].picture, 2);
  s.ShowProblem(0);
  EXPECT_EQ(view.selection, std::vector<std::size_t>{1});

  // With no pictures left, the first problem says so and points at no picture (-1).
  s.Select({0, 1, 2});
  s.RemoveSelected();
  ASSERT_FALSE(view.problems.empty());
  EXPECT_NE(view.problems[0].text.find("no pictures"), std::string::npos) << view.problems[0].text;
  EXPECT_EQ(view.problems[0].picture, -1);
}

// The progress fractions never go down and end at 1.0. The output equals what PlanBuild and
// WritePackage make from the saved show.ini, and its manifest keeps transition 118 on the second
// picture.
TEST_F(StudioRun, BuildsTheScreenSaverMorvalePackWouldBuild) {
  Studio& s = WithPhotos({"a.jpg", "b.jpg"});
  s.Select({1});
  s.SetPictureValue(kTransition, "118");
  BuildAndWait();
  EXPECT_EQ(view.message, "Built " + dir.Native("show") + ". No Windows player is installed, so no .scr was made.");
  ASSERT_FALSE(view.progress.empty());
  EXPECT_TRUE(std::is_sorted(view.progress.begin(), view.progress.end()));
  EXPECT_DOUBLE_EQ(view.progress.back(), 1.0);
  EXPECT_TRUE(Leftovers().empty());

  // The same plan and writer as `morvale-pack build`.
  const pack::BuildPlan plan = pack::PlanBuild(ProfileText(morvale::test::ReadFileText(dir / "show.ini")), dir.Path(), {});
  pack::WritePackage(plan, {dir / "by-pack", places.linuxPlayer});
  EXPECT_EQ(morvale::test::ReadFileText(dir / "show"), morvale::test::ReadFileText(dir / "by-pack"));
  PackageReader reader(dir / "show");
  const Manifest m = ReadManifest(ProfileText(reader.ReadManifest()), ManifestKind::Package);
  ASSERT_EQ(m.Pictures.size(), 2u);
  EXPECT_EQ(m.Pictures[1].TransitionMode, 118);
  EXPECT_EQ(view.commands.building, false);
}

// With a Windows player set, a .scr is built as well. The Windows player's bytes are followed by
// exactly what follows the 4000-byte Linux player in the Linux saver.
TEST_F(StudioRun, WithTheWindowsPlayerInstalledAScrIsBuiltBesideTheLinuxSaver) {
  places.windowsPlayer = dir.Write("morvalesaver-i686.scr", "MZ" + std::string(3000, 'W'));
  WithPhotos({"a.jpg", "b.jpg"});
  BuildAndWait();
  EXPECT_EQ(view.message, "Built " + dir.Native("show") + " and " + dir.Native("show.scr") + ".");
  EXPECT_TRUE(Leftovers().empty());

  // The .scr is the Windows player with the very package the Linux saver carries.
  const std::string linux = morvale::test::ReadFileText(dir / "show");
  const std::string windows = morvale::test::ReadFileText(dir / "show.scr");
  const std::size_t linuxPlayer = morvale::test::ReadFileText(places.linuxPlayer).size();
  const std::string windowsPlayer = morvale::test::ReadFileText(places.windowsPlayer);
  ASSERT_EQ(windows.compare(0, windowsPlayer.size(), windowsPlayer), 0);
  EXPECT_EQ(windows.substr(windowsPlayer.size()), linux.substr(linuxPlayer));
  PackageReader reader(dir / "show.scr");
  EXPECT_EQ(ReadManifest(ProfileText(reader.ReadManifest()), ManifestKind::Package).Pictures.size(), 2u);
}

// Once b.jpg holds text instead of a picture, the build stops at an error on picture 1 and writes
// no output.
TEST_F(StudioRun, ABuildStoppedByProblemsListsThemWithTheirPictures) {
  Studio& s = WithPhotos({"a.jpg", "b.jpg"});
  morvale::test::WriteFileText(dir / "b.jpg", "no longer a picture");
  BuildAndWait();
  EXPECT_NE(view.message.find("Nothing was built"), std::string::npos) << view.message;
  ASSERT_FALSE(view.problems.empty());
  EXPECT_EQ(view.problems[0].picture, 1) << view.problems[0].text;
  EXPECT_TRUE(view.problems[0].error);
  EXPECT_FALSE(fs::exists(dir / "show"));
  EXPECT_TRUE(Leftovers().empty());
  (void)s;
}

// The cancel races the worker, so either outcome is accepted as long as no part file remains.
TEST_F(StudioRun, ACancelledOrFailedBuildLeavesNothingHalfWritten) {
  WithPhotos({"a.jpg"});
  studio->Build();
  studio->CancelBuild();
  SettleUntil([this] { return !studio->Busy(); });
  // The worker may have finished before the cancel reached it; either way nothing is half-written.
  if (view.message == "The build was cancelled; nothing was written.") EXPECT_FALSE(fs::exists(dir / "show"));
  else EXPECT_EQ(view.message.rfind("Built ", 0), 0u) << view.message;
  EXPECT_TRUE(Leftovers().empty());

  places.linuxPlayer = dir / "no-player";
  Make();
  ASSERT_TRUE(studio->Open(dir / "show.ini"));
  // With the player path missing, Build reports at once, without any settling.
  studio->Build();
  EXPECT_NE(view.message.find("The player is not installed"), std::string::npos) << view.message;
  EXPECT_TRUE(Leftovers().empty());
}

// Cancelling after the first, second or third progress call always throws BuildCancelled and
// leaves neither the output nor its .part file.
TEST(PackageWriter, ACancelAtAnyPieceRemovesThePartFile) {
  morvale::test::ScratchDirectory dir;
  // 20 << 20 is 20,971,520 bytes of player.
  const std::string player = dir.Write("player", std::string(20 << 20, 'P'));  // three pieces
  pack::BuildPlan plan;
  plan.manifest = "[Picture]\r\nImageCount=0\r\n";
  for (int cancelAt = 1; cancelAt <= 3; ++cancelAt) {
    std::atomic<bool> cancel{false};
    int pieces = 0;
    EXPECT_THROW(pack::WritePackage(plan, {dir / "out", player},
                                    [&](std::int64_t, std::int64_t) {
                                      if (++pieces == cancelAt) cancel = true;
                                    },
                                    &cancel),
                 pack::BuildCancelled);
    EXPECT_FALSE(fs::exists(dir / "out")) << cancelAt;
    EXPECT_FALSE(fs::exists(dir / "out.part")) << cancelAt;
  }
  // A cancel set before writing starts leaves an earlier output untouched. A missing player throws
  // runtime_error without leaving a .part file.
  morvale::test::WriteFileText(dir / "out", "the screen saver built before");
  std::atomic<bool> cancel{true};
  EXPECT_THROW(pack::WritePackage(plan, {dir / "out", player}, {}, &cancel), pack::BuildCancelled);
  EXPECT_EQ(morvale::test::ReadFileText(dir / "out"), "the screen saver built before");
  EXPECT_THROW(pack::WritePackage(plan, {dir / "out", dir / "missing-player"}), std::runtime_error);
  EXPECT_FALSE(fs::exists(dir / "out.part"));
}

// The test-run file starts at the selected picture and continues in order: b, c, then a.
TEST_F(StudioRun, PlayWritesATestRunFileThatStartsAtTheSelectedPicture) {
  Studio& s = WithPhotos({"a.jpg", "b.jpg", "c.jpg"});
  s.SetShowValue("Picture", "ShowImageRandomly", "1");
  s.Select({1});
  s.Play();
  ASSERT_EQ(view.playerStartedIn, std::vector<std::string>{places.playDirectory});
  const Manifest m = ReadManifest(IniFile(places.playDirectory + "/globalscreensaverini.ini"), ManifestKind::TestRun);
  ASSERT_EQ(m.Pictures.size(), 3u);
  EXPECT_EQ(m.Pictures[0].File, dir / "b.jpg");
  EXPECT_EQ(m.Pictures[2].File, dir / "a.jpg");
  // The show asked for random order, yet the test-run file turns it off, so the run starts where
  // it was asked to.
  EXPECT_FALSE(m.Picture.ShowImageRandomly);
  EXPECT_EQ(m.Transition.TransitionStep, 2) << "the screen saver's speed, not the test-run file's default";
}

// The test waits until the preview has run once with transition 118. It then composes the two
// pictures itself at the pane's 64 by 36 size to get the expected frames.
TEST_F(StudioRun, ThePreviewDrawsTheShowsFramesFromThePictureBeforeAndLoops) {
  Studio& s = WithPhotos({"a.jpg", "b.jpg"});
  s.Select({1});
  s.SetPictureValue(kTransition, "118");
  view.preview.KeepFrames(true);
  SettleUntil([&] { return s.Preview().Runs() > 0 && s.Preview().Style() == 118; });

  // What the stage composes at the pane's size, and the fade's frames over it.
  const Picture a = pack::LoadPictureByContent(dir / "a.jpg"), b = pack::LoadPictureByContent(dir / "b.jpg");
  CompositionSettings before = CompositionFor(ReadPictureSettings(s.Content().pictures[0]), 0);
  CompositionSettings after = CompositionFor(ReadPictureSettings(s.Content().pictures[1]), 0);
  before.picture = &a;
  after.picture = &b;
  Bitmap old(64, 36), target(64, 36), screen;
  ComposeTarget(old, before, nullptr);
  ComposeTarget(target, after, nullptr);

  const std::size_t start = view.preview.Frames().size();
  // Twenty-five frames reach progress 50, so each frame adds 2.
  loop.AdvanceBy(TransitionPreview::kFrameMs * 25);
  EXPECT_EQ(s.Preview().Style(), 118);
  EXPECT_EQ(s.Preview().Progress(), 50);
  ASSERT_GE(view.preview.Frames().size(), start + 25);
  RenderTransitionFrame(118, 50, 2, old, target, screen);
  EXPECT_TRUE(view.preview.Screen() == screen) << "the frame at 50% is the show's";

  // Twenty-five more frames reach 100, and the screen then shows the composed target.
  loop.AdvanceBy(TransitionPreview::kFrameMs * 25);
  EXPECT_EQ(s.Preview().Progress(), 100);
  EXPECT_TRUE(view.preview.Screen() == target);
  // After the hold the preview starts again: a second run, back at progress 0.
  loop.AdvanceBy(TransitionPreview::kHoldMs);
  EXPECT_EQ(s.Preview().Runs(), 2u) << "held, then played again";
  EXPECT_EQ(s.Preview().Progress(), 0);
}

}  // namespace
}  // namespace morvale::studio::test
