// The Studio's real window under the X server: open a folder, set a transition, save, build;
// the preview pane shows morvale-render's frame; thumbnails land in the freedesktop cache.
// Screenshots of the main views go to build/screenshots/ for review.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "package/Manifest.h"
#include "package/PackageReader.h"
#include "platform/Backend.h"
#include "platform/IniFile.h"
#include "platform/PictureFile.h"
#include "platform/gtkstudio/FreedesktopThumbnails.h"
#include "platform/gtk/PixbufBitmap.h"
#include "platform/gtkstudio/StudioWindow.h"
#include "studio/Studio.h"
#include "support/DecoderChecks.h"
#include "support/ImageFixtures.h"
#include "support/ScratchDirectory.h"

namespace morvale {
namespace {

namespace fs = std::filesystem;

class StudioWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!InitBackend()) GTEST_SKIP() << "no X display";
    fs::create_directories(dir / "photos");
    for (int i = 0; i < 3; ++i)
      test::WriteFile(dir / ("photos/photo" + std::to_string(i) + ".jpg"),
                      test::EncodeJpeg(test::Blocks(96 + 32 * i, 64 + 16 * i)));
    test::WriteFileText(dir / "photos/readme.txt", "not a picture");
    places.linuxPlayer = std::string(MORVALE_BIN_DIR) + "/morvalesaver";
    places.playDirectory = dir / "play";
    loop = CreateEventLoop();
    text = CreateTextRenderer();
    window = std::make_unique<StudioWindow>(places.linuxPlayer, dir / "config/studio.ini");
    studio = std::make_unique<studio::Studio>(*window, *loop, text.get(), thumbnails, places);
    window->Attach(*studio);
  }

  // Serves the real loop until done() (at most 20 seconds).
  bool RunUntil(const std::function<bool()>& done) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!done() && std::chrono::steady_clock::now() < end) {
      loop->ProcessPendingEvents();
      loop->WaitForEventOrDeadline(loop->NowMs() + 10);
    }
    return done();
  }

  // Lets the window lay itself out and paint.
  void Settle() {
    const std::int64_t end = loop->NowMs() + 300;
    RunUntil([&] { return loop->NowMs() >= end; });
  }

  void Screenshot(const std::string& name) {
    Settle();
    GdkWindow* w = gtk_widget_get_window(GTK_WIDGET(window->Toplevel()));
    PixbufPtr shot(gdk_pixbuf_get_from_window(w, 0, 0, gdk_window_get_width(w), gdk_window_get_height(w)));
    ASSERT_TRUE(shot);
    const fs::path out = fs::path(MORVALE_BIN_DIR) / "screenshots";
    fs::create_directories(out);
    ASSERT_TRUE(gdk_pixbuf_save(shot.get(), (out / name).c_str(), "png", nullptr, nullptr));
  }

  // The preview pane's pixels as the X server shows them.
  Bitmap PanePixels() {
    PaneWindow& pane = static_cast<PaneWindow&>(window->PreviewWindow());
    GdkWindow* w = gtk_widget_get_window(pane.Widget());
    GtkAllocation a;
    gtk_widget_get_allocation(pane.Widget(), &a);
    const bool own = gtk_widget_get_has_window(pane.Widget());
    PixbufPtr shot(gdk_pixbuf_get_from_window(w, own ? 0 : a.x, own ? 0 : a.y, a.width, a.height));
    return shot ? BitmapFromPixbuf(shot.get()) : Bitmap();
  }

  test::ScratchDirectory dir;
  studio::StudioPlaces places;
  FreedesktopThumbnails thumbnails{dir / "cache/thumbnails/normal"};
  std::unique_ptr<EventLoop> loop;
  std::unique_ptr<TextRenderer> text;
  std::unique_ptr<StudioWindow> window;
  std::unique_ptr<studio::Studio> studio;
};

TEST_F(StudioWindowTest, OpenAFolderSetATransitionSaveAndBuild) {
  studio->AddFolder(dir / "photos");
  ASSERT_TRUE(RunUntil([&] { return studio->Content().pictures.size() == 3 && !studio->Busy(); }));
  ASSERT_TRUE(RunUntil([&] {
    for (const auto& p : studio->Content().pictures)
      if (!fs::exists(thumbnails.CachePath(p.path))) return false;
    return true;
  })) << "every thumbnail in the freedesktop cache";

  studio->Select({2});
  studio->MoveSelected(1);  // dragged between the first two
  studio->SetPictureValue(studio::kTransition, "118");
  studio->SetPictureValue("File#ShowCaption", "1");
  studio->SetPictureValue("File#Caption", "Blocks at dusk");
  studio->SetPictureValue("File#CaptionPosition", "4");
  ASSERT_TRUE(studio->SaveTo(dir / "blocks.ini"));
  Screenshot("studio-picture.png");
  window->ShowPage("Show");
  Screenshot("studio-show.png");
  window->ShowPage("Problems");
  Screenshot("studio-problems.png");
  window->ShowPage("Picture");

  // The transition held at its end is morvale-render's last frame at the pane's size.
  ASSERT_TRUE(RunUntil([&] { return studio->Preview().Style() == 118 && studio->Preview().Progress() == 100; }));
  Settle();  // the last frame on the screen, well within the hold
  const Bitmap pane = PanePixels();
  const std::string render = std::string(MORVALE_BIN_DIR) + "/morvale-render --style 118 --progress 100 --stretch --fine " +
                             "--size " + std::to_string(pane.Width()) + "x" + std::to_string(pane.Height()) +
                             " --caption 'Blocks at dusk' --caption-position 4 " + dir / "photos/photo0.jpg " +
                             dir / "photos/photo2.jpg -o " + dir / "render.png";
  ASSERT_EQ(std::system(render.c_str()), 0) << render;
  EXPECT_TRUE(LoadPictureFile(dir / "render.png").Image() == pane) << "the preview pane shows morvale-render's pixels";

  studio->Build();
  ASSERT_TRUE(RunUntil([&] { return !studio->Busy(); }));
  PackageReader reader(dir / "blocks");
  const Manifest m = ReadManifest(ProfileText(reader.ReadManifest()), ManifestKind::Package);
  ASSERT_EQ(m.Pictures.size(), 3u);
  EXPECT_EQ(m.Pictures[1].TransitionMode, 118);
  EXPECT_EQ(m.Pictures[1].Caption, "Blocks at dusk");
  EXPECT_GT(fs::file_size(dir / "blocks"), fs::file_size(places.linuxPlayer));
}

TEST_F(StudioWindowTest, TheCacheKeepsAFreshThumbnailAndRemakesAStaleOne) {
  const std::string photo = dir / "photos/photo1.jpg";
  const Bitmap made = thumbnails.Make(photo);
  EXPECT_EQ(made.Width(), 128);
  PixbufPtr cached(gdk_pixbuf_new_from_file(thumbnails.CachePath(photo).c_str(), nullptr));
  ASSERT_TRUE(cached);
  EXPECT_NE(gdk_pixbuf_get_option(cached.get(), "tEXt::Thumb::URI"), nullptr);
  // A cached thumbnail whose time stamp is the file's is taken as it is.
  EXPECT_TRUE(thumbnails.Make(photo) == made);
  test::WriteFile(photo, test::EncodeJpeg(test::Blocks(64, 64)));
  fs::last_write_time(photo, fs::file_time_type::clock::now() + std::chrono::hours(2));
  EXPECT_EQ(thumbnails.Make(photo).Width(), 64) << "a file changed since gets a new one, never larger than it is";
}

}  // namespace
}  // namespace morvale
