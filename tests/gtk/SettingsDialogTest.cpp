// The GTK settings dialog on a real X server: its design, the form logic filling it from a
// package, the banner's cursor and clicks, and how a modal run ends.
#include "backends/gtk/SettingsDialog.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/IniFile.h"
#include "settingform/OptionForm.h"
#include "support/CustomizePackage.h"

namespace morvale {
namespace {

using test::CustomizeFiles;
using test::MakePackage;
using test::SizeKeys;
using test::SolidBmp;
using test::ScratchDirectory;
using test::WriteFileText;

// Every widget below root, internal children included.
void Walk(GtkWidget* root, const std::function<void(GtkWidget*)>& visit) {
  visit(root);
  if (!GTK_IS_CONTAINER(root)) return;
  std::vector<GtkWidget*> children;
  // The callback cannot capture, so the child list is passed to it as user data. forall, unlike
  // foreach, also reports internal children.
  gtk_container_forall(
      GTK_CONTAINER(root), [](GtkWidget* w, gpointer list) { static_cast<std::vector<GtkWidget*>*>(list)->push_back(w); },
      &children);
  for (GtkWidget* child : children) Walk(child, visit);
}

GtkWidget* Find(GtkWidget* root, const std::string& name) {
  GtkWidget* found = nullptr;
  Walk(root, [&](GtkWidget* w) {
    // The first match in depth-first, parent-first order wins.
    if (!found && name == gtk_widget_get_name(w)) found = w;
  });
  return found;
}

std::string LabelOf(GtkWidget* root, const std::string& name) {
  GtkWidget* w = Find(root, name);
  // A marker string instead of a null result lets a failed EXPECT_EQ show which name was not
  // found.
  if (!w) return "<no " + name + ">";
  if (GTK_IS_LABEL(w)) return gtk_label_get_text(GTK_LABEL(w));
  if (GTK_IS_FRAME(w)) return gtk_frame_get_label(GTK_FRAME(w));
  // a button's text as shown, without its mnemonic mark
  if (GTK_IS_BUTTON(w) && GTK_IS_LABEL(gtk_bin_get_child(GTK_BIN(w))))
    return gtk_label_get_text(GTK_LABEL(gtk_bin_get_child(GTK_BIN(w))));
  return "<not a label>";
}

std::string ReadmeOf(GtkWidget* root) {
  GtkTextBuffer* buffer = gtk_text_view_get_buffer(GTK_TEXT_VIEW(Find(root, "readmeedit")));
  GtkTextIter start, end;
  gtk_text_buffer_get_bounds(buffer, &start, &end);
  // FALSE leaves hidden characters out. The returned copy belongs to the caller and is freed after
  // it is copied into out.
  gchar* text = gtk_text_buffer_get_text(buffer, &start, &end, FALSE);
  std::string out(text);
  g_free(text);
  return out;
}

// Dispatches everything already pending without blocking, so shows and size allocations are done
// before a test reads them.
void Settle() {
  while (gtk_events_pending()) gtk_main_iteration();
}

// Runs the main loop until done() or a second has passed.
void SettleUntil(const std::function<bool()>& done) {
  // Monotonic time is in microseconds, so adding G_USEC_PER_SEC gives a deadline one second ahead.
  const gint64 end = g_get_monotonic_time() + G_USEC_PER_SEC;
  // The iteration does not block; when it dispatched nothing, a 1 ms sleep keeps the loop from
  // spinning.
  while (!done() && g_get_monotonic_time() < end)
    if (!g_main_context_iteration(nullptr, FALSE)) g_usleep(1000);
}

class SettingsDialogTest : public ::testing::Test {
 protected:
  // Every test here needs a display, so a failed init fails the whole suite.
  static void SetUpTestSuite() { ASSERT_TRUE(gtk_init_check(nullptr, nullptr)) << "no X display"; }

  // Writes a package built from the manifest and files, then makes a new form on the one dialog.
  // Its launcher records each address in launched and reports success.
  void Open(const std::string& manifest, const CustomizeFiles& files = {}) {
    WriteFileText(packageFile, MakePackage(manifest, files));
    form = std::make_unique<TOptionForm>(dialog, OptionFormPlaces{packageFile, settingsFile},
                                         [this](const std::string& a) {
                                           launched.push_back(a);
                                           return true;
                                         });
    // Filling the dialog happens here, which is why the tests read the controls right after Open.
    form->FormCreate();
  }
  GtkWidget* Root() { return dialog.Widget(); }

  ScratchDirectory dir;
  // Members are built in declaration order, so dir exists before these paths are made from it.
  std::string packageFile = dir / "Harbour.scr";
  std::string settingsFile = dir / "screensaverusersettingHarbour.ini";
  GtkSettingsDialog dialog;
  // Declared after dialog, so it is destroyed before the dialog it was given.
  std::unique_ptr<TOptionForm> form;
  std::vector<std::string> launched;
};

TEST_F(SettingsDialogTest, CarriesTheDesignsCaptions) {
  EXPECT_STREQ(gtk_window_get_title(GTK_WINDOW(Root())), "Screensaver Setting");
  struct Caption {
    const char* widget;
    const char* text;
  };
  const Caption captions[] = {
      {"GroupBox3", "Display"},
      {"ShowCaptionCheckBox", "Show Image Captions"},
      {"ShowBackgroundCheckBox", "Show background Image"},
      {"PlayMusicCheckBox", "Play background music"},
      {"ShowTransitionCheckBox", "Show Transition Effects"},
      {"GroupBox2", "Transition Speed"},
      {"Label1", "Lowest"},
      {"Label2", "Fastest"},
      {"GroupBox1", "Screensaver Exit Conditions"},
      {"MouseMoveCheckBox", "Mouse Move Event"},
      {"KeyPressCheckBox", "Keyboard button press"},
      {"MouseClickCheckBox", "Mouse Button Click"},
      {"Label3", "Note: You can end the screensaver whenever press \"Esc\" keyboard button."},
      {"GroupBox4", "Author Inforamtion"},
      {"WebsiteButton", "Web Site"},
      {"BitBtn1", "OK"},
      {"BitBtn2", "Cancel"},
  };
  // Widgets are found by name, so a renamed widget or a lost caption fails with the widget's name.
  for (const Caption& c : captions) EXPECT_EQ(LabelOf(Root(), c.widget), c.text) << c.widget;

  GtkNotebook* tabs = GTK_NOTEBOOK(Find(Root(), "PageControl1"));
  ASSERT_EQ(gtk_notebook_get_n_pages(tabs), 3);
  std::vector<std::string> tabLabels;
  // Tab labels are read in page order.
  for (int i = 0; i < 3; ++i) tabLabels.push_back(gtk_notebook_get_tab_label_text(tabs, gtk_notebook_get_nth_page(tabs, i)));
  EXPECT_EQ(tabLabels, (std::vector<std::string>{"General", "Exit Conditions", "About & Readme"}));

  GtkAdjustment* range = gtk_range_get_adjustment(GTK_RANGE(Find(Root(), "TransitionStepTrackBar")));
  EXPECT_EQ(gtk_adjustment_get_lower(range), 1);
  EXPECT_EQ(gtk_adjustment_get_upper(range), 10);
}

TEST_F(SettingsDialogTest, ShowsThePackageAndTheUserSettingsInItsControls) {
  // The readme has a CRLF line break and a byte that is not UTF-8. The banner is a solid 83 x 21
  // picture. Its last three arguments come back from the banner below as bytes in the reverse
  // order, 255, 128, 0.
  CustomizeFiles files{"Caf\xe9 au lait\r\nsecond line", SolidBmp(83, 21, 0, 128, 255), ""};
  // An existing settings file with captions off, a step of 25 (above the bar's range) and
  // key-press exit off.
  WriteFileText(settingsFile,
            "[Identify]\nId=b2\n[UserSetting]\nUserShowCaption=0\nTransitionStep=25\n"
            "[ExitOption]\nExitOnKeyPress=0\n");
  Open("[Identify]\nId=b2\n[CustomizeSettingDlg]\nScreensaverName=Harbour Lights\nAuthor=Ana\nCompany=Sousa\n" +
           SizeKeys(files),
       files);
  // Leaving the third tab open first shows that FormCreate goes back to the first tab.
  gtk_notebook_set_current_page(GTK_NOTEBOOK(Find(Root(), "PageControl1")), 2);
  // This form replaces the one Open made and uses a default launcher.
  form = std::make_unique<TOptionForm>(dialog, OptionFormPlaces{packageFile, settingsFile},
                                       AddressLauncher{});
  form->FormCreate();

  EXPECT_EQ(gtk_notebook_get_current_page(GTK_NOTEBOOK(Find(Root(), "PageControl1"))), 0);
  EXPECT_EQ(LabelOf(Root(), "ScreensaverNameLabel"), "Harbour Lights");
  EXPECT_EQ(LabelOf(Root(), "AuthorLabel"), "Ana");
  EXPECT_EQ(LabelOf(Root(), "CompanyLabel"), "Sousa");
  // CRLF is shown as a single newline, and the one non-UTF-8 byte comes out as a two-byte UTF-8
  // sequence.
  EXPECT_EQ(ReadmeOf(Root()), "Caf\xc3\xa9 au lait\nsecond line");  // the Western code page read as such

  // the 83 x 21 banner stretched over the 415 x 63 frame
  const Bitmap& banner = dialog.BannerPicture();
  ASSERT_EQ(banner.Width(), 415);
  ASSERT_EQ(banner.Height(), 63);
  for (auto [x, y] : {std::pair{0, 0}, std::pair{414, 62}, std::pair{200, 30}}) {
    // Three bytes per pixel. The two corners and the middle all carry the banner's colour, so the
    // picture covers the whole frame.
    const std::uint8_t* p = banner.Row(y) + 3 * x;
    EXPECT_EQ((std::vector<int>{p[0], p[1], p[2]}), (std::vector<int>{255, 128, 0})) << x << "," << y;
  }

  auto checked = [&](const char* name) { return bool(gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(Find(Root(), name)))); };
  EXPECT_FALSE(checked("ShowCaptionCheckBox"));
  // Options the settings file leaves out stay checked, as music and mouse click show.
  EXPECT_TRUE(checked("PlayMusicCheckBox"));
  EXPECT_FALSE(checked("KeyPressCheckBox"));
  EXPECT_TRUE(checked("MouseClickCheckBox"));
  // The stored 25 is shown at the bar's upper bound, 10.
  EXPECT_EQ(gtk_range_get_value(GTK_RANGE(Find(Root(), "TransitionStepTrackBar"))), 10);

  // the track bar itself keeps to its range, as the viewer's controls would
  dialog.SetTransitionStepPosition(25);
  EXPECT_EQ(dialog.TransitionStepPosition(), 10);
  dialog.SetTransitionStepPosition(-2);
  EXPECT_EQ(dialog.TransitionStepPosition(), 1);

  gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(Find(Root(), "KeyPressCheckBox")), TRUE);
  form->FormClose(DialogResult::OK);
  EXPECT_EQ(IniFile(settingsFile).ReadInteger("ExitOption", "ExitOnKeyPress", -1), 1);
  // The step was last set to -2, shown as 1, so 1 is what OK saves. The key-press box ticked just
  // above saves as 1.
  EXPECT_EQ(IniFile(settingsFile).ReadInteger("UserSetting", "TransitionStep", -1), 1);
}

TEST_F(SettingsDialogTest, ALinkedBannerHasTheHandCursorAndOpensItsAddressWhenClicked) {
  struct Case {
    const char* usingLink;
    bool isLink;
    std::vector<std::string> launchedByBanner;
  };
  // One banner with a link and one without. Both have a website address.
  for (const Case& c : {Case{"1", true, {"https://b.example/"}}, Case{"0", false, {}}}) {
    launched.clear();
    Open(std::string("[CustomizeSettingDlg]\nwebsite=https://w.example/\nBannerLink=https://b.example/\nUsingBannerLink=") +
         c.usingLink + "\n");
    // Shown and settled, so the banner has a GdkWindow whose cursor can be read.
    gtk_widget_show(Root());
    Settle();
    GdkWindow* bannerWindow = gtk_widget_get_window(Find(Root(), "BannerImage"));
    ASSERT_NE(bannerWindow, nullptr);
    EXPECT_EQ(gdk_window_get_cursor(bannerWindow) != nullptr, c.isLink) << c.usingLink;

    GdkEvent* press = gdk_event_new(GDK_BUTTON_PRESS);
    press->button.button = 1;
    // gdk_event_free unrefs the event's window, so the event takes a reference of its own.
    press->button.window = GDK_WINDOW(g_object_ref(bannerWindow));
    gdk_event_set_device(press, gdk_seat_get_pointer(gdk_display_get_default_seat(gdk_display_get_default())));
    // A left-button press sent straight to the banner widget. Only the linked case should launch
    // anything.
    gtk_widget_event(Find(Root(), "BannerImage"), press);
    gdk_event_free(press);
    EXPECT_EQ(launched, c.launchedByBanner) << c.usingLink;

    gtk_button_clicked(GTK_BUTTON(Find(Root(), "WebsiteButton")));
    // The website button launches its address whether or not the banner is linked.
    EXPECT_EQ(launched.back(), "https://w.example/") << c.usingLink;
    // Hidden, so the next case's Open starts from a hidden dialog.
    gtk_widget_hide(Root());
  }
}

// Runs the dialog modally and does each step from inside the run, 50 ms apart, the way a viewer
// would; the last step must end the run.
DialogResult RunWithSteps(GtkSettingsDialog& dialog, std::vector<std::function<void()>> steps) {
  struct Steps {
    std::vector<std::function<void()>> steps;
    std::size_t next = 0;
  } run{std::move(steps)};
  g_timeout_add(
      50, [](gpointer data) -> gboolean {
        auto* run = static_cast<Steps*>(data);
        run->steps[run->next++]();
        // After the last step the source is removed, so it never touches run after this function
        // returns.
        return run->next < run->steps.size() ? G_SOURCE_CONTINUE : G_SOURCE_REMOVE;
      },
      &run);
  // A run the steps did not end fails the test instead of hanging it.
  const guint watchdog = g_timeout_add(
      3000, [](gpointer widget) -> gboolean {
        ADD_FAILURE() << "the steps did not end the dialog";
        // The delete response ends RunModal. The source can return CONTINUE because it is removed
        // as soon as the run returns.
        gtk_dialog_response(GTK_DIALOG(widget), GTK_RESPONSE_DELETE_EVENT);
        return G_SOURCE_CONTINUE;
      },
      dialog.Widget());
  // Blocks in a nested main loop, and both timeouts fire inside it.
  const DialogResult result = dialog.RunModal();
  g_source_remove(watchdog);
  return result;
}

// Ends the modal run from inside it.
DialogResult RunAndEnd(GtkSettingsDialog& dialog, std::function<void()> end) {
  return RunWithSteps(dialog, {std::move(end)});
}

// A key pressed while the dialog has the focus, as the X server would deliver it.
void PressKey(GtkWidget* window, guint keyval, GdkModifierType state = GdkModifierType(0)) {
  GdkEvent* key = gdk_event_new(GDK_KEY_PRESS);
  // The event needs the widget's GdkWindow, so the window must already be realized. The reference
  // is released by gdk_event_free.
  key->key.window = GDK_WINDOW(g_object_ref(gtk_widget_get_window(window)));
  key->key.keyval = keyval;
  key->key.state = state;
  // GTK matches mnemonics and key bindings by the key's code, as X reports it
  GdkKeymapKey* keys = nullptr;
  gint count = 0;
  if (gdk_keymap_get_entries_for_keyval(gdk_keymap_get_for_display(gdk_display_get_default()), keyval, &keys, &count) &&
      count > 0) {
    // Takes the first keymap entry's code and group; with no entry the event keeps zeros.
    key->key.hardware_keycode = guint16(keys[0].keycode);
    key->key.group = guint8(keys[0].group);
  }
  // g_free accepts null, so keys is freed whether or not the lookup found anything.
  g_free(keys);
  gdk_event_set_device(key, gdk_seat_get_keyboard(gdk_display_get_default_seat(gdk_display_get_default())));
  // Dispatching as the main loop would lets focus, mnemonics and key bindings all see the key.
  gtk_main_do_event(key);
  gdk_event_free(key);
}

bool Sensitive(GtkWidget* root, const char* name) { return gtk_widget_is_sensitive(Find(root, name)); }

TEST_F(SettingsDialogTest, OkEndsWithOkAndEscCancelAndTheCloseButtonEndWithCancel) {
  GtkWidget* root = Root();
  // Each call starts a new modal run of the same dialog, so this also shows that the dialog can
  // run again after it has ended.
  EXPECT_EQ(RunAndEnd(dialog, [&] { gtk_button_clicked(GTK_BUTTON(Find(root, "BitBtn1"))); }), DialogResult::OK);
  EXPECT_EQ(RunAndEnd(dialog, [&] { gtk_button_clicked(GTK_BUTTON(Find(root, "BitBtn2"))); }), DialogResult::Cancel);
  // Escape goes through the window's key bindings, not through a key event.
  EXPECT_EQ(RunAndEnd(dialog, [&] { gtk_bindings_activate(G_OBJECT(root), GDK_KEY_Escape, GdkModifierType(0)); }),
            DialogResult::Cancel);
  // Closes the window the way a window manager's close button would.
  EXPECT_EQ(RunAndEnd(dialog, [&] { gtk_window_close(GTK_WINDOW(root)); }), DialogResult::Cancel);
}

TEST_F(SettingsDialogTest, APreparationErrorIsShownInTheDialogAndTheRestIsFilled) {
  // Before any form fills the dialog, the error area is hidden.
  EXPECT_FALSE(gtk_widget_get_visible(Find(Root(), "ErrorArea")));
  // The form reports this manifest's TxtFileDiskSize key as a problem. The error text names the
  // key, and the other fields and the controls stay usable.
  Open("[CustomizeSettingDlg]\nAuthor=Ana\nTxtFileDiskSize=123456\n");
  EXPECT_TRUE(gtk_widget_get_visible(Find(Root(), "ErrorArea")));
  EXPECT_NE(LabelOf(Root(), "ErrorText").find("TxtFileDiskSize"), std::string::npos) << LabelOf(Root(), "ErrorText");
  EXPECT_EQ(LabelOf(Root(), "AuthorLabel"), "Ana");
  EXPECT_TRUE(Sensitive(Root(), "ShowCaptionCheckBox"));
  EXPECT_TRUE(Sensitive(Root(), "BitBtn1"));
}

TEST_F(SettingsDialogTest, SettingsThatCannotBeReadDisableTheirControlsAndOk) {
  // No file exists at this path.
  packageFile = dir / "missing.scr";
  form = std::make_unique<TOptionForm>(dialog, OptionFormPlaces{packageFile, settingsFile}, AddressLauncher{});
  form->FormCreate();
  EXPECT_NE(LabelOf(Root(), "ErrorText").find("missing.scr"), std::string::npos) << LabelOf(Root(), "ErrorText");
  // Every setting control and OK are disabled.
  for (const char* name : {"ShowCaptionCheckBox", "ShowBackgroundCheckBox", "PlayMusicCheckBox",
                           "ShowTransitionCheckBox", "TransitionStepTrackBar", "MouseMoveCheckBox",
                           "KeyPressCheckBox", "MouseClickCheckBox", "BitBtn1"})
    EXPECT_FALSE(Sensitive(Root(), name)) << name;
  EXPECT_TRUE(Sensitive(Root(), "BitBtn2"));
  // Enter does not pass the disabled OK; Cancel still ends the dialog
  EXPECT_EQ(RunWithSteps(dialog, {[&] { PressKey(Root(), GDK_KEY_Return); },
                                  [&] { gtk_button_clicked(GTK_BUTTON(Find(Root(), "BitBtn2"))); }}),
            DialogResult::Cancel);
  // Cancel wrote nothing, and the settings file was never created.
  EXPECT_FALSE(std::filesystem::exists(settingsFile));
}

TEST_F(SettingsDialogTest, ARefusedSaveKeepsTheDialogOpenSayingWhyAndOkTriesAgain) {
  Open("[Identify]\nId=b2\n");
  std::filesystem::remove(settingsFile);
  // A directory at the file's path makes the save fail.
  std::filesystem::create_directory(settingsFile);  // a directory where the file should be
  bool openAfterFirstOk = false;
  std::string said;
  const DialogResult result = RunWithSteps(
      dialog, {[&] {
                 gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(Find(Root(), "PlayMusicCheckBox")), FALSE);
                 gtk_button_clicked(GTK_BUTTON(Find(Root(), "BitBtn1")));
               },
               [&] {
                 // The second step runs 50 ms later in the same modal run. It records whether the
                 // dialog is still up and what its error area says. It then removes the directory
                 // so that the second OK can save.
                 openAfterFirstOk = gtk_widget_get_visible(Root());
                 said = gtk_widget_get_visible(Find(Root(), "ErrorArea")) ? LabelOf(Root(), "ErrorText") : "";
                 std::filesystem::remove(settingsFile);
                 gtk_button_clicked(GTK_BUTTON(Find(Root(), "BitBtn1")));
               }});
  EXPECT_TRUE(openAfterFirstOk);
  EXPECT_EQ(said, "Unable to write to " + settingsFile);
  EXPECT_EQ(result, DialogResult::OK);
  // The second save keeps the music change made before the refused one, and the Id from the
  // package.
  EXPECT_EQ(IniFile(settingsFile).ReadInteger("UserSetting", "UserPlayMusic", -1), 0);
  EXPECT_EQ(IniFile(settingsFile).ReadString("Identify", "Id", ""), "b2");
}

TEST_F(SettingsDialogTest, AnErrorThatEndsTheDialogIsShownInAMessageWindowWithItsText) {
  std::string shown;
  struct Watch {
    std::string* shown;
  } watch{&shown};
  // closes the message window once it is up, keeping its text
  guint source = g_timeout_add(
      50, [](gpointer data) -> gboolean {
        // The message window is found by its widget name among all toplevels, and only while it is
        // visible.
        GList* windows = gtk_window_list_toplevels();
        for (GList* w = windows; w; w = w->next) {
          GtkWidget* widget = GTK_WIDGET(w->data);
          if (std::string(gtk_widget_get_name(widget)) != "ErrorMessage" || !gtk_widget_get_visible(widget)) continue;
          gchar* text = nullptr;
          g_object_get(widget, "text", &text, nullptr);
          *static_cast<Watch*>(data)->shown = text ? text : "";
          g_free(text);
          // The OK response ends the message window's own run, so ShowError returns.
          gtk_dialog_response(GTK_DIALOG(widget), GTK_RESPONSE_OK);
        }
        g_list_free(windows);
        // Kept repeating until ShowError returns; it is removed right after that.
        return G_SOURCE_CONTINUE;
      },
      &watch);
  // Blocks until the timeout closes the message window.
  dialog.ShowError("Unable to write to /x/settings.ini");
  g_source_remove(source);
  EXPECT_EQ(shown, "Unable to write to /x/settings.ini");
}

// The widget as GTK paints it, and a copy in the build folder for a person to look at.
Bitmap PaintedImage(GtkWidget* widget, const std::string& pngName) {
  const int width = gtk_widget_get_allocated_width(widget), height = gtk_widget_get_allocated_height(widget);
  // RGB24 keeps each pixel in a 32-bit word whose top byte is unused.
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
  cairo_t* cr = cairo_create(surface);
  gtk_widget_draw(widget, cr);
  cairo_destroy(cr);
  cairo_surface_flush(surface);
  // MORVALE_BIN_DIR is a macro set at build time. The PNG lands in its screenshots folder.
  std::filesystem::create_directories(std::string(MORVALE_BIN_DIR) + "/screenshots");
  cairo_surface_write_to_png(surface, (std::string(MORVALE_BIN_DIR) + "/screenshots/" + pngName).c_str());
  Bitmap image(width, height);
  const unsigned char* data = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      // Read as a native 32-bit word, blue is the low byte and red is bits 16 to 23. They are
      // copied in that low-to-high order.
      const std::uint32_t px = reinterpret_cast<const std::uint32_t*>(data + std::size_t(y) * stride)[x];
      std::uint8_t* to = image.Row(y) + 3 * x;
      to[0] = px & 0xFF;
      to[1] = (px >> 8) & 0xFF;
      to[2] = (px >> 16) & 0xFF;
    }
  cairo_surface_destroy(surface);
  return image;
}

TEST_F(SettingsDialogTest, TheReadmeWrapsAtWordsWithinItsMarginsAndScrollsOnlyVertically) {
  std::string paragraph;
  // 30 copies of a 45-character sentence give 1350 characters: one paragraph with no line breaks,
  // which must wrap.
  for (int i = 0; i < 30; ++i) paragraph += "Harbour lights at dusk over the quiet water. ";
  CustomizeFiles files{paragraph, "", ""};
  Open(SizeKeys(files), files);
  // The readme's tab is opened and the dialog shown, so the text view gets a real size before it
  // is painted.
  gtk_notebook_set_current_page(GTK_NOTEBOOK(Find(Root(), "PageControl1")), 2);
  gtk_widget_show(Root());
  Settle();

  GtkWidget* readme = Find(Root(), "readmeedit");
  GtkScrolledWindow* scroller = GTK_SCROLLED_WINDOW(Find(Root(), "ReadmeScroller"));
  GtkPolicyType horizontal, vertical;
  gtk_scrolled_window_get_policy(scroller, &horizontal, &vertical);
  EXPECT_EQ(horizontal, GTK_POLICY_NEVER);
  EXPECT_EQ(vertical, GTK_POLICY_ALWAYS);

  // Ink: pixels that differ from the text box's background, which its top-left corner shows.
  const Bitmap shot = PaintedImage(readme, "readme-wrapped.png");
  auto ink = [&](int x, int y) {
    const std::uint8_t* p = shot.Row(y) + 3 * x;
    const std::uint8_t* bg = shot.Row(0);
    // A pixel counts as ink when its three channel differences from the corner add up to more than
    // 120.
    return std::abs(p[0] - bg[0]) + std::abs(p[1] - bg[1]) + std::abs(p[2] - bg[2]) > 120;
  };
  auto columnHasInk = [&](int x) {
    for (int y = 0; y < shot.Height(); ++y)
      if (ink(x, y)) return true;
    return false;
  };
  const int width = shot.Width();
  ASSERT_GT(width, 300);
  // the inner margins stay clear, and the lines run across the box between them
  for (int x = 0; x < 4; ++x) EXPECT_FALSE(columnHasInk(x)) << "left margin, column " << x;
  for (int x = width - 4; x < width; ++x) EXPECT_FALSE(columnHasInk(x)) << "right margin, column " << x;
  bool inkLeft = false, inkRight = false;
  for (int x = 4; x < 30; ++x) inkLeft = inkLeft || columnHasInk(x);
  // Ink in the right quarter shows that lines are wrapped at the box's width, not at some narrower
  // width.
  for (int x = width * 3 / 4; x < width - 4; ++x) inkRight = inkRight || columnHasInk(x);
  EXPECT_TRUE(inkLeft);
  EXPECT_TRUE(inkRight);
  // the one paragraph fills the visible lines: ink in three or more bands of rows
  int bands = 0;
  bool inBand = false;
  for (int y = 0; y < shot.Height(); ++y) {
    bool rowInk = false;
    for (int x = 0; x < width && !rowInk; ++x) rowInk = ink(x, y);
    // A band starts where a row with ink follows a row without it.
    if (rowInk && !inBand) ++bands;
    inBand = rowInk;
  }
  EXPECT_GE(bands, 3) << "see " << MORVALE_BIN_DIR << "/screenshots/readme-wrapped.png";
  gtk_widget_hide(Root());
}

TEST_F(SettingsDialogTest, LongNamesAndCompanyTextsDoNotWidenTheDialog) {
  auto naturalWidth = [&] {
    int minimum = 0, natural = 0;
    // The natural width is what the dialog would ask for.
    gtk_widget_get_preferred_width(Root(), &minimum, &natural);
    return natural;
  };
  Open("[CustomizeSettingDlg]\nScreensaverName=Dawn\nAuthor=Ana\nCompany=Sousa\n");
  const int usual = naturalWidth();
  const std::string longText(300, 'W');
  Open("[CustomizeSettingDlg]\nScreensaverName=" + longText + "\nAuthor=" + longText + "\nCompany=" + longText + "\n");
  // Long names and a long error message leave the natural width unchanged. They must wrap or be
  // cut within it.
  EXPECT_EQ(naturalWidth(), usual);
  dialog.SetErrorMessage("Unable to write to /" + std::string(300, 'x') + "/settings.ini");
  EXPECT_EQ(naturalWidth(), usual);
  // The usual width itself stays under 600.
  EXPECT_LT(usual, 600);
}

TEST_F(SettingsDialogTest, EnterOnACheckBoxPressesOkAndLeavesTheBoxAsItWas) {
  Open("[Identify]\nId=b2\n");
  GtkWidget* box = Find(Root(), "ShowCaptionCheckBox");
  // Focus goes to a check box first, where Return would normally toggle it.
  const DialogResult result = RunAndEnd(dialog, [&] {
    gtk_widget_grab_focus(box);
    PressKey(Root(), GDK_KEY_Return);
  });
  EXPECT_EQ(result, DialogResult::OK);
  // The box started checked and is still checked, so Return pressed OK instead of toggling it.
  EXPECT_TRUE(gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(box)));
  EXPECT_EQ(IniFile(settingsFile).ReadInteger("UserSetting", "UserShowCaption", -1), 1);
  // on Cancel, Enter presses Cancel
  EXPECT_EQ(RunAndEnd(dialog, [&] {
              // With Cancel focused, Return activates Cancel, not OK.
              gtk_widget_grab_focus(Find(Root(), "BitBtn2"));
              PressKey(Root(), GDK_KEY_Return);
            }),
            DialogResult::Cancel);
}

TEST_F(SettingsDialogTest, MnemonicsReachTheCheckBoxesButtonsAndTabs) {
  struct Mnemonic {
    const char* widget;
    guint key;
  };
  const Mnemonic mnemonics[] = {
      {"ShowCaptionCheckBox", GDK_KEY_s}, {"ShowBackgroundCheckBox", GDK_KEY_b}, {"PlayMusicCheckBox", GDK_KEY_p},
      {"ShowTransitionCheckBox", GDK_KEY_t}, {"MouseMoveCheckBox", GDK_KEY_m}, {"KeyPressCheckBox", GDK_KEY_k},
      {"MouseClickCheckBox", GDK_KEY_l}, {"WebsiteButton", GDK_KEY_w}, {"BitBtn1", GDK_KEY_o},
      {"BitBtn2", GDK_KEY_c},
  };
  for (const Mnemonic& m : mnemonics) {
    // Each of these buttons holds its caption as a label child.
    GtkWidget* label = gtk_bin_get_child(GTK_BIN(Find(Root(), m.widget)));
    ASSERT_TRUE(GTK_IS_LABEL(label)) << m.widget;
    // The keyval is lowered, so a capital mnemonic letter compares equal to its lower-case key.
    EXPECT_EQ(gdk_keyval_to_lower(gtk_label_get_mnemonic_keyval(GTK_LABEL(label))), m.key) << m.widget;
  }
  // Alt+X opens the exit conditions, Alt+K then switches the key press option
  Open("[Identify]\nId=b2\n");
  gtk_widget_show(Root());
  Settle();
  // Alt+X is expected to open the second tab, index 1.
  PressKey(Root(), GDK_KEY_x, GDK_MOD1_MASK);
  Settle();
  EXPECT_EQ(gtk_notebook_get_current_page(GTK_NOTEBOOK(Find(Root(), "PageControl1"))), 1);
  GtkToggleButton* keyPress = GTK_TOGGLE_BUTTON(Find(Root(), "KeyPressCheckBox"));
  const bool before = gtk_toggle_button_get_active(keyPress);
  PressKey(Root(), GDK_KEY_k, GDK_MOD1_MASK);
  // a button pressed from the keyboard shows itself pressed for a moment before it acts
  SettleUntil([&] { return bool(gtk_toggle_button_get_active(keyPress)) != before; });
  EXPECT_NE(gtk_toggle_button_get_active(keyPress), before);
  gtk_widget_hide(Root());
}

TEST_F(SettingsDialogTest, ButtonsFollowTheDesktopsOrderAndTheWindowHasAnIcon) {
  // The dialog is shown and settled so the buttons get allocations, and OK's x is then compared
  // with Cancel's.
  auto okIsLast = [](GtkSettingsDialog& d) {
    gtk_widget_show(d.Widget());
    Settle();
    GtkAllocation ok, cancel;
    gtk_widget_get_allocation(Find(d.Widget(), "BitBtn1"), &ok);
    gtk_widget_get_allocation(Find(d.Widget(), "BitBtn2"), &cancel);
    gtk_widget_hide(d.Widget());
    return ok.x > cancel.x;
  };
  EXPECT_TRUE(okIsLast(dialog));
  GtkSettings* settings = gtk_settings_get_default();
  // Only a dialog made after this setting changes shows the other order. Its scope destroys it
  // before the setting is restored for later tests.
  g_object_set(settings, "gtk-alternative-button-order", TRUE, nullptr);
  {
    GtkSettingsDialog alternative;
    EXPECT_FALSE(okIsLast(alternative));
  }
  g_object_set(settings, "gtk-alternative-button-order", FALSE, nullptr);

  const char* icon = gtk_window_get_icon_name(GTK_WINDOW(Root()));
  ASSERT_NE(icon, nullptr);
  // An icon name alone is not enough; the current icon theme must have that icon.
  EXPECT_TRUE(gtk_icon_theme_has_icon(gtk_icon_theme_get_default(), icon)) << icon;
}

TEST(DisplayText, KeepsUtf8AndReadsOtherTextAsTheWesternCodePage) {
  // Valid UTF-8 passes unchanged. Each byte that is not valid UTF-8 becomes a UTF-8 sequence: the
  // first grows to two bytes, the second to three. Empty input stays empty.
  EXPECT_EQ(ToDisplayText("Caf\xc3\xa9"), "Caf\xc3\xa9");
  EXPECT_EQ(ToDisplayText("Caf\xe9 \x80"), "Caf\xc3\xa9 \xe2\x82\xac");
  EXPECT_EQ(ToDisplayText(""), "");
}

}  // namespace
}  // namespace morvale
