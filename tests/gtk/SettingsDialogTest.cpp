// The GTK settings dialog on a real X server: its design, the form logic filling it from a
// package, the banner's cursor and clicks, and how a modal run ends.
#include "platform/gtk/SettingsDialog.h"

#include <gtest/gtest.h>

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
  gtk_container_forall(
      GTK_CONTAINER(root), [](GtkWidget* w, gpointer list) { static_cast<std::vector<GtkWidget*>*>(list)->push_back(w); },
      &children);
  for (GtkWidget* child : children) Walk(child, visit);
}

GtkWidget* Find(GtkWidget* root, const std::string& name) {
  GtkWidget* found = nullptr;
  Walk(root, [&](GtkWidget* w) {
    if (!found && name == gtk_widget_get_name(w)) found = w;
  });
  return found;
}

std::string LabelOf(GtkWidget* root, const std::string& name) {
  GtkWidget* w = Find(root, name);
  if (!w) return "<no " + name + ">";
  if (GTK_IS_LABEL(w)) return gtk_label_get_text(GTK_LABEL(w));
  if (GTK_IS_FRAME(w)) return gtk_frame_get_label(GTK_FRAME(w));
  if (GTK_IS_BUTTON(w)) return gtk_button_get_label(GTK_BUTTON(w));
  return "<not a label>";
}

std::string ReadmeOf(GtkWidget* root) {
  GtkTextBuffer* buffer = gtk_text_view_get_buffer(GTK_TEXT_VIEW(Find(root, "readmeedit")));
  GtkTextIter start, end;
  gtk_text_buffer_get_bounds(buffer, &start, &end);
  gchar* text = gtk_text_buffer_get_text(buffer, &start, &end, FALSE);
  std::string out(text);
  g_free(text);
  return out;
}

void Settle() {
  while (gtk_events_pending()) gtk_main_iteration();
}

class SettingsDialogTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ASSERT_TRUE(gtk_init_check(nullptr, nullptr)) << "no X display"; }

  void Open(const std::string& manifest, const CustomizeFiles& files = {}) {
    WriteFileText(packageFile, MakePackage(manifest, files));
    form = std::make_unique<TOptionForm>(dialog, OptionFormPlaces{packageFile, settingsFile, dir.Path() + "/"},
                                         [this](const std::string& a) {
                                           launched.push_back(a);
                                           return true;
                                         });
    form->FormCreate();
  }
  GtkWidget* Root() { return dialog.Widget(); }

  ScratchDirectory dir;
  std::string packageFile = dir / "Harbour.scr";
  std::string settingsFile = dir / "screensaverusersettingHarbour.ini";
  GtkSettingsDialog dialog;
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
  for (const Caption& c : captions) EXPECT_EQ(LabelOf(Root(), c.widget), c.text) << c.widget;

  GtkNotebook* tabs = GTK_NOTEBOOK(Find(Root(), "PageControl1"));
  ASSERT_EQ(gtk_notebook_get_n_pages(tabs), 3);
  std::vector<std::string> tabLabels;
  for (int i = 0; i < 3; ++i) tabLabels.push_back(gtk_notebook_get_tab_label_text(tabs, gtk_notebook_get_nth_page(tabs, i)));
  EXPECT_EQ(tabLabels, (std::vector<std::string>{"General", "Exit Conditions", "About & Readme"}));

  GtkAdjustment* range = gtk_range_get_adjustment(GTK_RANGE(Find(Root(), "TransitionStepTrackBar")));
  EXPECT_EQ(gtk_adjustment_get_lower(range), 1);
  EXPECT_EQ(gtk_adjustment_get_upper(range), 10);
}

TEST_F(SettingsDialogTest, ShowsThePackageAndTheUserSettingsInItsControls) {
  CustomizeFiles files{"Caf\xe9 au lait\r\nsecond line", SolidBmp(83, 21, 0, 128, 255), ""};
  WriteFileText(settingsFile,
            "[Identify]\nId=b2\n[UserSetting]\nUserShowCaption=0\nTransitionStep=25\n"
            "[ExitOption]\nExitOnKeyPress=0\n");
  Open("[Identify]\nId=b2\n[CustomizeSettingDlg]\nScreensaverName=Harbour Lights\nAuthor=Ana\nCompany=Sousa\n" +
           SizeKeys(files),
       files);
  gtk_notebook_set_current_page(GTK_NOTEBOOK(Find(Root(), "PageControl1")), 2);
  form = std::make_unique<TOptionForm>(dialog, OptionFormPlaces{packageFile, settingsFile, dir.Path() + "/"},
                                       AddressLauncher{});
  form->FormCreate();

  EXPECT_EQ(gtk_notebook_get_current_page(GTK_NOTEBOOK(Find(Root(), "PageControl1"))), 0);
  EXPECT_EQ(LabelOf(Root(), "ScreensaverNameLabel"), "Harbour Lights");
  EXPECT_EQ(LabelOf(Root(), "AuthorLabel"), "Ana");
  EXPECT_EQ(LabelOf(Root(), "CompanyLabel"), "Sousa");
  EXPECT_EQ(ReadmeOf(Root()), "Caf\xc3\xa9 au lait\nsecond line");  // the Western code page read as such

  // the 83 x 21 banner stretched over the 415 x 63 frame
  const Bitmap& banner = dialog.BannerPicture();
  ASSERT_EQ(banner.Width(), 415);
  ASSERT_EQ(banner.Height(), 63);
  for (auto [x, y] : {std::pair{0, 0}, std::pair{414, 62}, std::pair{200, 30}}) {
    const std::uint8_t* p = banner.Row(y) + 3 * x;
    EXPECT_EQ((std::vector<int>{p[0], p[1], p[2]}), (std::vector<int>{255, 128, 0})) << x << "," << y;
  }

  auto checked = [&](const char* name) { return bool(gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(Find(Root(), name)))); };
  EXPECT_FALSE(checked("ShowCaptionCheckBox"));
  EXPECT_TRUE(checked("PlayMusicCheckBox"));
  EXPECT_FALSE(checked("KeyPressCheckBox"));
  EXPECT_TRUE(checked("MouseClickCheckBox"));
  EXPECT_EQ(gtk_range_get_value(GTK_RANGE(Find(Root(), "TransitionStepTrackBar"))), 10);

  // the track bar itself keeps to its range, as the viewer's controls would
  dialog.SetTransitionStepPosition(25);
  EXPECT_EQ(dialog.TransitionStepPosition(), 10);
  dialog.SetTransitionStepPosition(-2);
  EXPECT_EQ(dialog.TransitionStepPosition(), 1);

  gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(Find(Root(), "KeyPressCheckBox")), TRUE);
  form->FormClose(DialogResult::OK);
  EXPECT_EQ(IniFile(settingsFile).ReadInteger("ExitOption", "ExitOnKeyPress", -1), 1);
  EXPECT_EQ(IniFile(settingsFile).ReadInteger("UserSetting", "TransitionStep", -1), 1);
}

TEST_F(SettingsDialogTest, ALinkedBannerHasTheHandCursorAndOpensItsAddressWhenClicked) {
  struct Case {
    const char* usingLink;
    bool isLink;
    std::vector<std::string> launchedByBanner;
  };
  for (const Case& c : {Case{"1", true, {"https://b.example/"}}, Case{"0", false, {}}}) {
    launched.clear();
    Open(std::string("[CustomizeSettingDlg]\nwebsite=https://w.example/\nBannerLink=https://b.example/\nUsingBannerLink=") +
         c.usingLink + "\n");
    gtk_widget_show(Root());
    Settle();
    GdkWindow* bannerWindow = gtk_widget_get_window(Find(Root(), "BannerImage"));
    ASSERT_NE(bannerWindow, nullptr);
    EXPECT_EQ(gdk_window_get_cursor(bannerWindow) != nullptr, c.isLink) << c.usingLink;

    GdkEvent* press = gdk_event_new(GDK_BUTTON_PRESS);
    press->button.button = 1;
    press->button.window = GDK_WINDOW(g_object_ref(bannerWindow));
    gdk_event_set_device(press, gdk_seat_get_pointer(gdk_display_get_default_seat(gdk_display_get_default())));
    gtk_widget_event(Find(Root(), "BannerImage"), press);
    gdk_event_free(press);
    EXPECT_EQ(launched, c.launchedByBanner) << c.usingLink;

    gtk_button_clicked(GTK_BUTTON(Find(Root(), "WebsiteButton")));
    EXPECT_EQ(launched.back(), "https://w.example/") << c.usingLink;
    gtk_widget_hide(Root());
  }
}

// Ends the modal run from inside it, the way a viewer would.
DialogResult RunAndEnd(GtkSettingsDialog& dialog, std::function<void()> end) {
  struct Ender {
    std::function<void()> end;
  } ender{std::move(end)};
  g_timeout_add(
      50, [](gpointer data) -> gboolean {
        static_cast<Ender*>(data)->end();
        return G_SOURCE_REMOVE;
      },
      &ender);
  return dialog.RunModal();
}

TEST_F(SettingsDialogTest, OkEndsWithOkAndEscCancelAndTheCloseButtonEndWithCancel) {
  GtkWidget* root = Root();
  EXPECT_EQ(RunAndEnd(dialog, [&] { gtk_button_clicked(GTK_BUTTON(Find(root, "BitBtn1"))); }), DialogResult::OK);
  EXPECT_EQ(RunAndEnd(dialog, [&] { gtk_button_clicked(GTK_BUTTON(Find(root, "BitBtn2"))); }), DialogResult::Cancel);
  EXPECT_EQ(RunAndEnd(dialog, [&] { gtk_bindings_activate(G_OBJECT(root), GDK_KEY_Escape, GdkModifierType(0)); }),
            DialogResult::Cancel);
  EXPECT_EQ(RunAndEnd(dialog, [&] { gtk_window_close(GTK_WINDOW(root)); }), DialogResult::Cancel);
}

TEST_F(SettingsDialogTest, APreparationErrorIsShownInAMessageWindowWithItsText) {
  std::string shown;
  struct Watch {
    std::string* shown;
  } watch{&shown};
  // closes the message window once it is up, keeping its text
  guint source = g_timeout_add(
      50, [](gpointer data) -> gboolean {
        GList* windows = gtk_window_list_toplevels();
        for (GList* w = windows; w; w = w->next) {
          GtkWidget* widget = GTK_WIDGET(w->data);
          if (std::string(gtk_widget_get_name(widget)) != "ErrorMessage" || !gtk_widget_get_visible(widget)) continue;
          gchar* text = nullptr;
          g_object_get(widget, "text", &text, nullptr);
          *static_cast<Watch*>(data)->shown = text ? text : "";
          g_free(text);
          gtk_dialog_response(GTK_DIALOG(widget), GTK_RESPONSE_OK);
        }
        g_list_free(windows);
        return G_SOURCE_CONTINUE;
      },
      &watch);
  Open("[CustomizeSettingDlg]\nTxtFileDiskSize=123456\n");
  g_source_remove(source);
  EXPECT_NE(shown.find("TxtFileDiskSize"), std::string::npos) << shown;
  EXPECT_EQ(LabelOf(Root(), "AuthorLabel"), "");
}

TEST(DisplayText, KeepsUtf8AndReadsOtherTextAsTheWesternCodePage) {
  EXPECT_EQ(ToDisplayText("Caf\xc3\xa9"), "Caf\xc3\xa9");
  EXPECT_EQ(ToDisplayText("Caf\xe9 \x80"), "Caf\xc3\xa9 \xe2\x82\xac");
  EXPECT_EQ(ToDisplayText(""), "");
}

}  // namespace
}  // namespace morvale
