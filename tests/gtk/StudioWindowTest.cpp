// The Studio's real window under the X server: open a folder, set a transition, save, build;
// the preview pane shows morvale-render's frame; thumbnails land in the freedesktop cache;
// pictures dragged in the strip and files dropped on it from a file manager, through the
// window's own drop handler; the screen saver it builds, started on this X server, shows
// morvale-render's frame. Screenshots of the main views go to build/screenshots/ for review.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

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
#include "backends/gtkstudio/FreedesktopThumbnails.h"
#include "backends/gtk/PixbufBitmap.h"
#include "backends/gtkstudio/StudioWindow.h"
#include "studio/Studio.h"
#include "support/DecoderChecks.h"
#include "support/ImageFixtures.h"
#include "support/PixelDiff.h"
#include "support/ScratchDirectory.h"

// GDK's X11 drop context (from gdk/gdkx.h, whose X11 macros clash with GoogleTest's names).
extern "C" GType gdk_x11_drag_context_get_type(void);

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

  // What a drop brings, as GTK hands it to the strip: the data of the target the strip took
  // (found in the strip's own target list), at a point of the strip.
  void Drop(const char* target, GtkSelectionData* data, int x, int y) {
    guint info = 0;
    ASSERT_TRUE(gtk_target_list_find(gtk_drag_dest_get_target_list(window->Strip()), gdk_atom_intern(target, FALSE), &info));
    // A drop context of no protocol: finishing it sends nothing to a source.
    GdkDragContext* context = GDK_DRAG_CONTEXT(g_object_new(gdk_x11_drag_context_get_type(), nullptr));
    g_signal_emit_by_name(window->Strip(), "drag-data-received", context, x, y, data, info, guint(GDK_CURRENT_TIME));
    g_object_unref(context);
  }

  // A point of the strip (widget coordinates) in the upper part of row `row`, where a drop goes
  // before that row; the row after the last: below every row.
  std::pair<int, int> Before(int row) {
    GtkTreeView* strip = GTK_TREE_VIEW(window->Strip());
    const int rows = gtk_tree_model_iter_n_children(gtk_tree_view_get_model(strip), nullptr);
    GtkTreePath* path = gtk_tree_path_new_from_indices(std::min(row, rows - 1), -1);
    GdkRectangle r;
    gtk_tree_view_get_background_area(strip, path, nullptr, &r);
    gtk_tree_path_free(path);
    int x = 0, y = 0;
    gtk_tree_view_convert_bin_window_to_widget_coords(strip, r.x + 20, row < rows ? r.y + r.height / 8 : r.y + r.height + 20, &x, &y);
    return {x, y};
  }

  void SelectRows(int from, int to) {
    GtkTreeSelection* selection = gtk_tree_view_get_selection(GTK_TREE_VIEW(window->Strip()));
    gtk_tree_selection_unselect_all(selection);
    GtkTreePath* a = gtk_tree_path_new_from_indices(from, -1);
    GtkTreePath* b = gtk_tree_path_new_from_indices(to, -1);
    gtk_tree_selection_select_range(selection, a, b);
    gtk_tree_path_free(a);
    gtk_tree_path_free(b);
  }

  std::vector<std::string> PictureNames() const {
    std::vector<std::string> names;
    for (const auto& p : studio->Content().pictures) names.push_back(fs::path(p.path).filename().string());
    return names;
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
  test::WriteFileText(dir / "photos/waves.ogg", "music");
  test::WriteFileText(dir / "photos/bells.mp3", "music");
  studio->AddMusic({dir / "photos/waves.ogg", dir / "photos/bells.mp3"});
  studio->SetShowFile(studio::kSplashImage, dir / "photos/photo1.jpg");
  ASSERT_TRUE(studio->SaveTo(dir / "blocks.ini"));
  Screenshot("studio-picture.png");
  window->ShowPage("Show");
  // The Show page scrolls: its top, middle and end.
  GtkAdjustment* down = gtk_scrolled_window_get_vadjustment(GTK_SCROLLED_WINDOW(window->Page("Show")));
  for (const auto& [name, at] : {std::pair{"studio-show.png", 0.0}, std::pair{"studio-show-middle.png", 0.5},
                                 std::pair{"studio-show-end.png", 1.0}}) {
    Settle();
    gtk_adjustment_set_value(down, gtk_adjustment_get_lower(down) +
                                       at * (gtk_adjustment_get_upper(down) - gtk_adjustment_get_page_size(down)));
    Screenshot(name);
  }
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
  EXPECT_EQ(m.Music.MusicCount, 2);
  EXPECT_GT(fs::file_size(dir / "blocks"), fs::file_size(places.linuxPlayer));
}

// The files a file manager offers in a drop (and addresses, as a browser's), as text/uri-list. The data comes through a selection
// this process owns, the way GTK hands a drop's data over.
GtkSelectionData* UriList(const std::vector<std::string>& paths, const std::vector<std::string>& addresses) {
  static std::vector<std::string> uris;
  uris = addresses;
  for (const std::string& p : paths) {
    gchar* uri = g_filename_to_uri(p.c_str(), nullptr, nullptr);
    uris.push_back(uri);
    g_free(uri);
  }
  GtkClipboard* offer = gtk_clipboard_get(gdk_atom_intern_static_string("MORVALE_TEST_DROP"));
  static GtkTargetEntry target = {const_cast<gchar*>("text/uri-list"), 0, 0};
  gtk_clipboard_set_with_data(
      offer, &target, 1,
      [](GtkClipboard*, GtkSelectionData* data, guint, gpointer) {
        std::vector<gchar*> list;
        for (std::string& u : uris) list.push_back(u.data());
        list.push_back(nullptr);
        gtk_selection_data_set_uris(data, list.data());
      },
      nullptr, nullptr);
  return gtk_clipboard_wait_for_contents(offer, gdk_atom_intern_static_string("text/uri-list"));
}

TEST_F(StudioWindowTest, PicturesDraggedInTheStripAndFilesDroppedOnItChangeTheProject) {
  studio->AddFolder(dir / "photos");
  ASSERT_TRUE(RunUntil([&] { return studio->Content().pictures.size() == 3 && !studio->Busy(); }));
  Settle();
  ASSERT_EQ(PictureNames(), (std::vector<std::string>{"photo0.jpg", "photo1.jpg", "photo2.jpg"}));

  // The first picture dragged onto the upper part of the third: it goes before it.
  SelectRows(0, 0);
  EXPECT_EQ(studio->Selection(), std::vector<std::size_t>{0}) << "the strip's selection reaches the logic";
  auto [x, y] = Before(2);
  Drop("MORVALE_STUDIO_PICTURES", nullptr, x, y);
  EXPECT_EQ(PictureNames(), (std::vector<std::string>{"photo1.jpg", "photo0.jpg", "photo2.jpg"}));
  EXPECT_EQ(studio->Selection(), std::vector<std::size_t>{1});

  // Two dragged below the last row: to the end, in their order.
  SelectRows(0, 1);
  std::tie(x, y) = Before(3);
  Drop("MORVALE_STUDIO_PICTURES", nullptr, x, y);
  EXPECT_EQ(PictureNames(), (std::vector<std::string>{"photo2.jpg", "photo1.jpg", "photo0.jpg"}));
  studio->Undo();
  EXPECT_EQ(PictureNames(), (std::vector<std::string>{"photo1.jpg", "photo0.jpg", "photo2.jpg"})) << "a drag is one edit";

  // A drop of a folder, a picture, a file that is gone and a web address on the strip.
  fs::create_directories(dir / "more");
  for (const char* name : {"more/m1.jpg", "more/m2.jpg", "extra.jpg"}) test::WriteFile(dir / name, test::EncodeJpeg(test::Blocks(40, 30)));
  test::WriteFileText(dir / "more/list.txt", "not a picture");
  SelectRows(0, 0);
  GtkSelectionData* files = UriList({dir / "more", dir / "extra.jpg", dir / "gone.jpg"}, {"https://example.org/a.jpg"});
  ASSERT_NE(files, nullptr);
  std::tie(x, y) = Before(3);
  Drop("text/uri-list", files, x, y);
  gtk_selection_data_free(files);
  ASSERT_TRUE(RunUntil([&] { return !studio->Busy(); }));
  EXPECT_EQ(PictureNames(),
            (std::vector<std::string>{"photo1.jpg", "m1.jpg", "m2.jpg", "extra.jpg", "photo0.jpg", "photo2.jpg"}))
      << "added after the selected picture, the folder's in name order";
  const std::string message = window->MessageText();
  EXPECT_NE(message.find("list.txt: not a picture"), std::string::npos) << message;
  EXPECT_NE(message.find("gone.jpg"), std::string::npos) << message;
  EXPECT_NE(message.find("https://example.org/a.jpg: not a file"), std::string::npos) << message;

  // Several pictures' captions placed at X, Y: the page shows X and Y for them.
  SelectRows(0, 1);
  studio->SetPictureValue("File#ShowCaption", "1");
  studio->SetPictureValue("File#Caption", "Placed");
  studio->SetPictureValue("File#CaptionPosition", "6");
  studio->SetPictureValue("File#CaptionX", "40");
  window->ShowPage("Picture");
  ASSERT_TRUE(RunUntil([&] { return studio->Preview().Progress() == 100; }));
  Screenshot("studio-picture-xy.png");
}

// The widgets below `under` that `match` picks.
void FindWidgets(GtkWidget* under, const std::function<bool(GtkWidget*)>& match, std::vector<GtkWidget*>& found) {
  if (match(under)) found.push_back(under);
  if (!GTK_IS_CONTAINER(under)) return;
  GList* children = gtk_container_get_children(GTK_CONTAINER(under));
  for (GList* c = children; c; c = c->next) FindWidgets(GTK_WIDGET(c->data), match, found);
  g_list_free(children);
}

GtkWidget* ButtonLabelled(GtkWidget* under, const std::string& label) {
  std::vector<GtkWidget*> found;
  FindWidgets(under, [&](GtkWidget* w) {
    return GTK_IS_BUTTON(w) && gtk_button_get_label(GTK_BUTTON(w)) && label == gtk_button_get_label(GTK_BUTTON(w));
  }, found);
  return found.size() == 1 ? found[0] : nullptr;
}

TEST_F(StudioWindowTest, TheShowPagesButtonsAndTheCaptionsXYReachTheProject) {
  studio->AddFolder(dir / "photos");
  ASSERT_TRUE(RunUntil([&] { return studio->Content().pictures.size() == 3 && !studio->Busy(); }));
  test::WriteFileText(dir / "photos/waves.ogg", "music");
  test::WriteFileText(dir / "photos/bells.mp3", "music");
  studio->AddMusic({dir / "photos/waves.ogg", dir / "photos/bells.mp3"});

  GtkWidget* show = window->Page("Show");
  for (const auto& [label, allowed] : {std::pair{"None", 0u}, std::pair{"All", 127u}, std::pair{"Gentle ones", 24u}}) {
    GtkWidget* button = ButtonLabelled(show, label);
    ASSERT_NE(button, nullptr) << label;
    gtk_button_clicked(GTK_BUTTON(button));
    EXPECT_EQ(studio->AllowedStyles().size(), allowed) << label;
  }
  // The music list: its second file chosen, then moved up.
  std::vector<GtkWidget*> lists;
  FindWidgets(show, [](GtkWidget* w) {
    return GTK_IS_TREE_VIEW(w) && gtk_tree_model_iter_n_children(gtk_tree_view_get_model(GTK_TREE_VIEW(w)), nullptr) == 2;
  }, lists);
  ASSERT_EQ(lists.size(), 1u) << "the music list, of two files";
  GtkTreePath* second = gtk_tree_path_new_from_indices(1, -1);
  gtk_tree_selection_select_path(gtk_tree_view_get_selection(GTK_TREE_VIEW(lists[0])), second);
  gtk_tree_path_free(second);
  gtk_button_clicked(GTK_BUTTON(ButtonLabelled(show, "Up")));
  ASSERT_EQ(studio->MusicFiles().size(), 2u);
  EXPECT_EQ(fs::path(studio->MusicFiles()[0]).filename(), "bells.mp3");
  gtk_button_clicked(GTK_BUTTON(ButtonLabelled(show, "Remove")));
  ASSERT_EQ(studio->MusicFiles().size(), 1u) << "the moved file stays chosen, and goes";
  EXPECT_EQ(fs::path(studio->MusicFiles()[0]).filename(), "waves.ogg");

  // X and Y show only while every chosen picture's caption stands at them.
  std::vector<GtkWidget*> xy;
  FindWidgets(window->Page("Picture"), [](GtkWidget* w) {
    const gchar* tip = gtk_widget_get_tooltip_text(w);
    const bool match = GTK_IS_SPIN_BUTTON(w) && tip && std::string(tip).find("Pixels from") == 0;
    return match;
  }, xy);
  ASSERT_EQ(xy.size(), 2u);
  window->ShowPage("Picture");
  studio->Select({0, 1});
  EXPECT_FALSE(gtk_widget_is_visible(xy[0]));
  studio->SetPictureValue("File#CaptionPosition", "6");
  EXPECT_TRUE(gtk_widget_is_visible(xy[0]) && gtk_widget_is_visible(xy[1]));
  gtk_spin_button_set_value(GTK_SPIN_BUTTON(xy[1]), 250);
  EXPECT_EQ(studio->PictureValue("File#CaptionY"), "250") << "both pictures take the spin box's value";
  studio->Select({1, 2});
  EXPECT_FALSE(gtk_widget_is_visible(xy[0])) << "the third stands at the top left";
}

// The screen as the X server shows it, every window on it.
Bitmap ScreenPixels() {
  GdkWindow* root = gdk_get_default_root_window();
  PixbufPtr shot(gdk_pixbuf_get_from_window(root, 0, 0, gdk_window_get_width(root), gdk_window_get_height(root)));
  return shot ? BitmapFromPixbuf(shot.get()) : Bitmap();
}

// The screen saver the Studio built, started as the desktop starts it (/s), its settings and
// work directory in the test's folder; SIGTERM ends it.
class SaverProcess {
 public:
  SaverProcess(const std::string& saver, const std::string& folder) {
    for (const char* sub : {"/run", "/tmp", "/config"}) fs::create_directories(folder + sub);
    fs::permissions(folder + "/run", fs::perms::owner_all, fs::perm_options::replace);
    gchar** env = g_get_environ();
    for (const auto& [name, value] : {std::pair{"XDG_RUNTIME_DIR", folder + "/run"}, std::pair{"TMPDIR", folder + "/tmp"},
                                      std::pair{"XDG_CONFIG_HOME", folder + "/config"},
                                      std::pair{"MORVALE_AUDIO_SINK", std::string("fakesink sync=true")}})
      env = g_environ_setenv(env, name, value.c_str(), TRUE);
    const gchar* argv[] = {saver.c_str(), "/s", nullptr};
    if (!g_spawn_async(nullptr, const_cast<gchar**>(argv), env, G_SPAWN_DO_NOT_REAP_CHILD, nullptr, nullptr, &pid_, nullptr))
      pid_ = 0;
    g_strfreev(env);
  }
  ~SaverProcess() {
    if (pid_ > 0 && !ended_) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
  }
  bool Started() const { return pid_ > 0; }
  // SIGTERM, then its exit code (-1: still running after ten seconds, or killed).
  int Terminate() {
    ::kill(pid_, SIGTERM);
    int status = 0;
    for (int i = 0; i < 1000; ++i, g_usleep(10000))
      if (::waitpid(pid_, &status, WNOHANG) == pid_) {
        ended_ = true;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      }
    return -1;
  }

 private:
  GPid pid_ = 0;
  bool ended_ = false;
};

TEST_F(StudioWindowTest, TheSaverItBuildsShowsMorvaleRendersFrame) {
  studio->AddFiles({dir / "photos/photo1.jpg"});
  ASSERT_TRUE(RunUntil([&] { return studio->Content().pictures.size() == 1 && !studio->Busy(); }));
  studio->SetPictureValue(studio::kTransition, "-2");
  studio->SetPictureValue(studio::kSceneDuration, "60");
  studio->SetPictureValue("File#ShowCaption", "1");
  studio->SetPictureValue("File#Caption", "Harbour at noon");
  studio->SetPictureValue("File#CaptionFontName", "DejaVu Sans");
  studio->SetPictureValue("File#CaptionFontSize", "20");
  studio->SetPictureValue("File#CaptionPosition", "6");
  studio->SetPictureValue("File#CaptionX", "40");
  studio->SetPictureValue("File#CaptionY", "300");
  studio->SetShowValue("Background", "BackgroundColor", std::to_string(0x503C14));  // RGB 14 3C 50
  ASSERT_TRUE(studio->SaveTo(dir / "harbour.ini"));
  studio->Build();
  ASSERT_TRUE(RunUntil([&] { return !studio->Busy(); }));
  ASSERT_TRUE(fs::exists(dir / "harbour")) << window->MessageText();
  gtk_widget_hide(GTK_WIDGET(window->Toplevel()));  // the show takes the whole screen and the focus
  Settle();

  GdkWindow* root = gdk_get_default_root_window();
  const std::string size = std::to_string(gdk_window_get_width(root)) + "x" + std::to_string(gdk_window_get_height(root));
  const std::string render = std::string(MORVALE_BIN_DIR) + "/morvale-render --size " + size +
                             " --color 143C50 --stretch --fine --progress 100 --caption 'Harbour at noon' "
                             "--caption-position 6 --caption-x 40 --caption-y 300 --font 'DejaVu Sans' --font-size 20 " +
                             dir / "photos/photo1.jpg " + dir / "photos/photo1.jpg -o " + dir / "expected.png";
  ASSERT_EQ(std::system(render.c_str()), 0) << render;
  const Bitmap want = LoadPictureFile(dir / "expected.png").Image();

  SaverProcess saver(dir / "harbour", dir / "saver");
  ASSERT_TRUE(saver.Started());
  // The loading screen first, then the picture at once (no transition); it stays a minute.
  Bitmap shot;
  for (int i = 0; i < 500 && !(shot == want); ++i, g_usleep(20000)) shot = ScreenPixels();
  const fs::path out = fs::path(MORVALE_BIN_DIR) / "screenshots";
  fs::create_directories(out);
  gdk_pixbuf_save(PixbufFromBitmap(shot).get(), (out / "studio-built-saver.png").c_str(), "png", nullptr, nullptr);
  ASSERT_EQ(shot.Width(), want.Width());
  ASSERT_EQ(shot.Height(), want.Height());
  Point first{-1, -1};
  const int differing = test::DifferingPixels(shot, want, first);
  EXPECT_EQ(differing, 0) << "the built saver's screen differs from morvale-render's frame, first at " << first.x << ","
                          << first.y;
  EXPECT_EQ(saver.Terminate(), 0);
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
