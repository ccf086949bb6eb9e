// The Studio window's Show page: what the whole show is made of and how it behaves, from the
// saver's name to the music and the styles drawn at random.
#include <algorithm>

#include "backends/gtkstudio/BoundControls.h"
#include "backends/gtkstudio/StudioWindow.h"
#include "stage/StyleCatalogue.h"

namespace morvale {

using namespace gtkstudio;

namespace {

// Column indices of the two list stores. The last entry of each enum is the column count given to
// gtk_list_store_new.
enum MusicColumn { kMusicName, kMusicPath, kMusicColumns };
enum StyleColumn { kStyleAllowed, kStyleText, kStyleNumber, kStyleDrawable, kStyleColumns };

// A heading over a group of rows, across both columns.
void AddHeading(GtkGrid* grid, int row, const char* text) {
  GtkWidget* l = gtk_label_new(nullptr);
  gchar* markup = g_markup_printf_escaped("<b>%s</b>", text);
  gtk_label_set_markup(GTK_LABEL(l), markup);
  g_free(markup);
  gtk_label_set_xalign(GTK_LABEL(l), 0);
  // Every heading but the first is set apart from the rows above it.
  if (row > 0) gtk_widget_set_margin_top(l, 12);
  gtk_grid_attach(grid, l, 0, row, 2, 1);
}

// Packs the widgets left to right at their natural size.
GtkWidget* Row(std::initializer_list<GtkWidget*> widgets) {
  GtkWidget* box = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 12);
  for (GtkWidget* w : widgets) gtk_box_pack_start(GTK_BOX(box), w, FALSE, FALSE, 0);
  return box;
}

// Scrolls vertically only, at a fixed requested height.
GtkWidget* Scrolled(GtkWidget* child, int height) {
  GtkWidget* scroll = gtk_scrolled_window_new(nullptr, nullptr);
  gtk_scrolled_window_set_policy(GTK_SCROLLED_WINDOW(scroll), GTK_POLICY_NEVER, GTK_POLICY_AUTOMATIC);
  gtk_scrolled_window_set_shadow_type(GTK_SCROLLED_WINDOW(scroll), GTK_SHADOW_IN);
  gtk_widget_set_size_request(scroll, -1, height);
  gtk_container_add(GTK_CONTAINER(scroll), child);
  return scroll;
}

}  // namespace

GtkWidget* StudioWindow::BuildShowPage() {
  GtkWidget* grid = Grid();
  int row = 0;
  // With no studio, get returns nullopt, so controls show a blank or mixed state. An empty stored
  // value reads as byDefault, so an unset ShowImageRandomly shows as checked. set is dropped while
  // refreshing_, so widget changes made by refreshers are not written back. section, key and
  // byDefault are kept as pointers to the literals passed in.
  const auto show = [this](const char* section, const char* key, const char* byDefault) {
    return Binding{[this, section, key, byDefault]() -> std::optional<std::string> {
                     if (!studio_) return std::nullopt;
                     const std::string v = studio_->ShowValue(section, key);
                     return v.empty() ? byDefault : v;
                   },
                   [this, section, key](const std::string& v) {
                     if (studio_ && !refreshing_) studio_->SetShowValue(section, key, v);
                   }};
  };
  // The key is kept by address, so it must outlive the page, as the studio constants do. With no
  // studio, get gives "" (no file) rather than a mixed state.
  const auto file = [this](const studio::ShowFileKey& key) {
    return Binding{[this, k = &key]() -> std::optional<std::string> { return studio_ ? studio_->ShowFile(*k) : ""; },
                   [this, k = &key](const std::string& v) {
                     if (studio_ && !refreshing_) studio_->SetShowFile(*k, v);
                   }};
  };
  // Each call takes the next grid row. AddRow's label widget is returned for addTall.
  const auto add = [&](const char* label, GtkWidget* control) { return AddRow(GTK_GRID(grid), row++, label, control); };
  // A label beside a tall list stands at its top.
  const auto addTall = [&](const char* label, GtkWidget* control) {
    // A tall control's label is put at the top with a 6-pixel margin, level with the list's first
    // row.
    GtkWidget* l = add(label, control);
    gtk_widget_set_valign(l, GTK_ALIGN_START);
    gtk_widget_set_margin_top(l, 6);
  };
  const auto heading = [&](const char* text) { AddHeading(GTK_GRID(grid), row++, text); };

  heading("The screen saver");
  add("Screen saver _name", BoundEntry(show("CustomizeSettingDlg", "ScreensaverName", ""), refreshers_));
  add("_Author", BoundEntry(show("CustomizeSettingDlg", "Author", ""), refreshers_));
  add("_Company", BoundEntry(show("CustomizeSettingDlg", "Company", ""), refreshers_));
  add("_Web site", BoundEntry(show("CustomizeSettingDlg", "website", ""), refreshers_));
  add("_Banner", BoundFile(file(studio::kBannerFile), "Banner of the settings dialog", "Clear", true, refreshers_));
  GtkWidget* link = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 12);
  gtk_box_pack_start(GTK_BOX(link), BoundEntry(show("CustomizeSettingDlg", "BannerLink", ""), refreshers_), TRUE, TRUE, 0);
  gtk_box_pack_start(GTK_BOX(link), BoundCheck("Opened by a click", show("CustomizeSettingDlg", "UsingBannerLink", "1"), refreshers_),
                     FALSE, FALSE, 0);
  add("Banner lin_k", link);
  add("_Readme", BoundFile(file(studio::kReadmeFile), "Readme of the settings dialog", "Clear", false, refreshers_));
  add("Pre_view picture", BoundFile(file(studio::kPreviewImage), "Picture of the small preview", "Clear", true, refreshers_));

  heading("Pictures");
  add("", Row({BoundCheck("In rand_om order (else in turn)", show("Picture", "ShowImageRandomly", "1"), refreshers_),
               BoundCheck("Clear the screen before each", show("Picture", "ClearOldImage", "0"), refreshers_)}));

  heading("Background");
  // The default colour is 0, black, both as the shown value and as the fallback for an empty one.
  add("Back_ground colour", BoundColour(show("Background", "BackgroundColor", "0"), refreshers_, "0"));
  add("Background p_icture", BoundFile(file(studio::kBackgroundImage), "Background picture", "Clear", true, refreshers_));
  // The stored ids are "1" and "2". Any other stored value leaves the combo without a choice.
  add("Picture lai_d out", BoundCombo(show("Background", "BackgroundImageMode", "1"),
                                  {{"1", "Tiled from the top left corner"}, {"2", "Stretched over the screen"}}, refreshers_));

  heading("Splash");
  add("Splash pict_ure", BoundFile(file(studio::kSplashImage), "Splash picture", "Clear", true, refreshers_));
  // 0 to 86400 seconds, which is up to one day.
  GtkWidget* splashSeconds = BoundSpin(show("Splash", "SplashInterval", "3"), 0, 86400, refreshers_);
  add("Splash s_tays (seconds)",
      Row({splashSeconds, BoundCheck("Fades in", show("Splash", "SplashFadeOut", "1"), refreshers_),
           BoundCheck("Fitted to the screen", show("Splash", "SplashFullScreen", "1"), refreshers_)}));

  heading("Music");
  addTall("_Music files", BuildMusic());
  GtkWidget* pause = BoundSpin(show("Music", "PlayMusicInterval", "3"), 0, 86400, refreshers_);
  // The check reads PlayMusicOrder reversed. Stored "1" or an empty value is in turn and shows
  // unchecked; any other value shows checked. Checking writes "2" and unchecking writes "1", so
  // stored "2" shows checked and clearing the check stores "1".
  GtkWidget* order = BoundCheck("Random order", Binding{[this]() -> std::optional<std::string> {
                                                          if (!studio_) return std::nullopt;
                                                          const std::string v = studio_->ShowValue("Music", "PlayMusicOrder");
                                                          return v.empty() || v == "1" ? "0" : "1";
                                                        },
                                                        [this](const std::string& v) {
                                                          if (studio_ && !refreshing_)
                                                            studio_->SetShowValue("Music", "PlayMusicOrder", v == "1" ? "2" : "1");
                                                        }},
                                refreshers_);
  add("Pause between (seconds)",
      Row({pause, BoundCheck("Starts again after the last", show("Music", "PlayMusicLoop", "1"), refreshers_), order}));

  heading("The show ends when");
  add("", Row({BoundCheck("The mouse moves", show("ExitOption", "ExitOnMouseMove", "1"), refreshers_),
               BoundCheck("A click", show("ExitOption", "ExitOnMouseClick", "1"), refreshers_),
               BoundCheck("A key is pressed (Esc always ends it)", show("ExitOption", "ExitOnKeyPress", "1"), refreshers_)}));

  heading("Styles drawn at random");
  addTall("St_yles", BuildStyles());

  // The whole page scrolls vertically when the window is shorter than the grid.
  GtkWidget* scroll = gtk_scrolled_window_new(nullptr, nullptr);
  gtk_scrolled_window_set_policy(GTK_SCROLLED_WINDOW(scroll), GTK_POLICY_NEVER, GTK_POLICY_AUTOMATIC);
  gtk_container_add(GTK_CONTAINER(scroll), grid);
  return scroll;
}

// ---- music ----

std::optional<std::size_t> StudioWindow::SelectedMusic() const {
  GtkTreeIter it;
  // Nothing selected gives nullopt. The store is a flat list, so the path's first index is the
  // row.
  if (!gtk_tree_selection_get_selected(gtk_tree_view_get_selection(GTK_TREE_VIEW(musicList_)), nullptr, &it)) return std::nullopt;
  GtkTreePath* path = gtk_tree_model_get_path(GTK_TREE_MODEL(musicStore_), &it);
  // The row index is the music file's position, because the refresher fills the store in the order
  // of MusicFiles.
  const std::size_t index = std::size_t(gtk_tree_path_get_indices(path)[0]);
  gtk_tree_path_free(path);
  return index;
}

void StudioWindow::SelectMusic(std::size_t index) {
  GtkTreeIter it;
  GtkTreeSelection* selection = gtk_tree_view_get_selection(GTK_TREE_VIEW(musicList_));
  // An index past the last row selects nothing.
  if (gtk_tree_model_iter_nth_child(GTK_TREE_MODEL(musicStore_), &it, nullptr, int(index)))
    gtk_tree_selection_select_iter(selection, &it);
}

void StudioWindow::ChooseMusicToAdd() {
  GtkFileFilter* f = gtk_file_filter_new();
  gtk_file_filter_set_name(f, "Music (WAV, MP3, WMA, OGG, FLAC, MIDI)");
  // The bracket patterns match either case of each letter, because the patterns compare
  // case-sensitively.
  for (const char* pattern : {"*.[wW][aA][vV]", "*.[mM][pP]3", "*.[wW][mM][aA]", "*.[oO][gG][gG]", "*.[oO][gG][aA]",
                              "*.[fF][lL][aA][cC]", "*.[mM][iI][dD]", "*.[mM][iI][dD][iI]"})
    gtk_file_filter_add_pattern(f, pattern);
  const std::vector<std::string> chosen = ChooseFiles("Add Music", GTK_FILE_CHOOSER_ACTION_OPEN, f);
  if (!chosen.empty() && studio_) {
    // The last row is selected only when the list grew, that is, when at least one chosen file was
    // added.
    const std::size_t before = studio_->MusicFiles().size();
    studio_->AddMusic(chosen);
    if (studio_->MusicFiles().size() > before) SelectMusic(studio_->MusicFiles().size() - 1);
  }
}

GtkWidget* StudioWindow::BuildMusic() {
  musicStore_ = gtk_list_store_new(kMusicColumns, G_TYPE_STRING, G_TYPE_STRING);
  musicList_ = gtk_tree_view_new_with_model(GTK_TREE_MODEL(musicStore_));
  // The tree view holds its own reference, so the store lives as long as the view.
  g_object_unref(musicStore_);  // the list holds it
  gtk_tree_view_set_headers_visible(GTK_TREE_VIEW(musicList_), FALSE);
  // Each row's tooltip is the full path; only the numbered file name is shown.
  gtk_tree_view_set_tooltip_column(GTK_TREE_VIEW(musicList_), kMusicPath);
  gtk_tree_view_append_column(GTK_TREE_VIEW(musicList_), gtk_tree_view_column_new_with_attributes(
                                                            "", gtk_cell_renderer_text_new(), "text", kMusicName, nullptr));

  // Rebuilds the list from the studio. The selected index is read before clearing, and afterwards
  // it is clamped to the new last row. For example, with the fifth row selected and three files
  // left, the third row is selected. With no studio, the list stays empty.
  refreshers_.push_back([this] {
    const std::optional<std::size_t> selected = SelectedMusic();
    gtk_list_store_clear(musicStore_);
    if (!studio_) return;
    const std::vector<std::string> files = studio_->MusicFiles();
    for (std::size_t i = 0; i < files.size(); ++i) {
      gchar* base = g_path_get_basename(files[i].c_str());
      // Rows are numbered from 1, as in "1. song.mp3".
      gtk_list_store_insert_with_values(musicStore_, nullptr, -1, kMusicName, (std::to_string(i + 1) + ". " + base).c_str(),
                                        kMusicPath, files[i].c_str(), -1);
      g_free(base);
    }
    if (selected && !files.empty()) SelectMusic(std::min(*selected, files.size() - 1));
  });

  GtkWidget* buttons = gtk_box_new(GTK_ORIENTATION_VERTICAL, 4);
  const auto button = [&](const char* label, void (*fn)(StudioWindow&)) {
    gtk_box_pack_start(GTK_BOX(buttons), CommandButton(label, fn), FALSE, FALSE, 0);
  };
  button("Add Music…", [](StudioWindow& w) { w.ChooseMusicToAdd(); });
  button("Remove", [](StudioWindow& w) {
    // Does nothing without a selection.
    if (const auto i = w.SelectedMusic()) w.studio_->RemoveMusic(*i);
  });
  button("Up", [](StudioWindow& w) {
    const auto i = w.SelectedMusic();
    // The first row cannot move up.
    if (!i || *i == 0) return;
    w.studio_->MoveMusic(*i, true);
    // The selection follows the moved file.
    w.SelectMusic(*i - 1);
  });
  button("Down", [](StudioWindow& w) {
    const auto i = w.SelectedMusic();
    // The last row cannot move down.
    if (!i || *i + 1 >= w.studio_->MusicFiles().size()) return;
    w.studio_->MoveMusic(*i, false);
    w.SelectMusic(*i + 1);
  });

  GtkWidget* box = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 6);
  gtk_box_pack_start(GTK_BOX(box), Scrolled(musicList_, 110), TRUE, TRUE, 0);
  gtk_box_pack_start(GTK_BOX(box), buttons, FALSE, FALSE, 0);
  return box;
}

// ---- the styles drawn at random ----

GtkWidget* StudioWindow::BuildStyles() {
  stylesStore_ = gtk_list_store_new(kStyleColumns, G_TYPE_BOOLEAN, G_TYPE_STRING, G_TYPE_INT, G_TYPE_BOOLEAN);
  for (int s = 0; s < kStyleCount; ++s) {
    // Style 0 is listed but marked as never drawn at random.
    const std::string text = std::to_string(s) + "  " + StyleAt(s).name + (s == 0 ? " (never drawn at random)" : "");
    // Every row starts unchecked; the refresher sets the checks. Only styles above 0 are drawable;
    // their check is activatable, and only their row is shown at full strength.
    gtk_list_store_insert_with_values(stylesStore_, nullptr, -1, kStyleAllowed, FALSE, kStyleText, text.c_str(), kStyleNumber, s,
                                      kStyleDrawable, s > 0, -1);
  }
  GtkWidget* list = gtk_tree_view_new_with_model(GTK_TREE_MODEL(stylesStore_));
  g_object_unref(stylesStore_);
  gtk_tree_view_set_headers_visible(GTK_TREE_VIEW(list), FALSE);
  GtkCellRenderer* toggle = gtk_cell_renderer_toggle_new();
  g_signal_connect(toggle, "toggled", G_CALLBACK(+[](GtkCellRendererToggle* t, gchar* path, gpointer self) {
                     auto* w = static_cast<StudioWindow*>(self);
                     GtkTreeIter it;
                     // path is the toggled row as a string. With no studio, or a path that names
                     // no row, nothing happens.
                     if (!w->studio_ || !gtk_tree_model_get_iter_from_string(GTK_TREE_MODEL(w->stylesStore_), &it, path)) return;
                     int style = 0;
                     gtk_tree_model_get(GTK_TREE_MODEL(w->stylesStore_), &it, kStyleNumber, &style, -1);
                     // Asks for the opposite of the check shown. The store is not changed here;
                     // the check changes when the page is refreshed.
                     w->studio_->SetStyleAllowed(style, !gtk_cell_renderer_toggle_get_active(t));
                   }),
                   this);
  gtk_tree_view_append_column(GTK_TREE_VIEW(list), gtk_tree_view_column_new_with_attributes(
                                                       "", toggle, "active", kStyleAllowed, "activatable", kStyleDrawable,
                                                       "sensitive", kStyleDrawable, nullptr));
  GtkCellRenderer* text = gtk_cell_renderer_text_new();
  gtk_tree_view_append_column(GTK_TREE_VIEW(list), gtk_tree_view_column_new_with_attributes(
                                                       "", text, "text", kStyleText, "sensitive", kStyleDrawable, nullptr));
  refreshers_.push_back([this] {
    // With no studio, every row is unchecked.
    const std::vector<int> allowed = studio_ ? studio_->AllowedStyles() : std::vector<int>{};
    GtkTreeIter it;
    for (bool more = gtk_tree_model_get_iter_first(GTK_TREE_MODEL(stylesStore_), &it); more;
         more = gtk_tree_model_iter_next(GTK_TREE_MODEL(stylesStore_), &it)) {
      int style = 0;
      gboolean shown = FALSE;
      gtk_tree_model_get(GTK_TREE_MODEL(stylesStore_), &it, kStyleNumber, &style, kStyleAllowed, &shown, -1);
      // Only what changed: each row set is redrawn, and the page is refreshed on every selection.
      const bool allow = std::find(allowed.begin(), allowed.end(), style) != allowed.end();
      if (bool(shown) != allow) gtk_list_store_set(stylesStore_, &it, kStyleAllowed, allow, -1);
    }
  });

  GtkWidget* quick = gtk_box_new(GTK_ORIENTATION_VERTICAL, 4);
  const auto choice = [&](const char* label, void (*fn)(StudioWindow&)) {
    gtk_box_pack_start(GTK_BOX(quick), CommandButton(label, fn), FALSE, FALSE, 0);
  };
  // These buttons leave it to the studio to decide which styles count as all, gentle or none.
  choice("All", [](StudioWindow& w) { w.studio_->AllowStyles(studio::Studio::StyleChoice::All); });
  choice("Gentle ones", [](StudioWindow& w) { w.studio_->AllowStyles(studio::Studio::StyleChoice::Gentle); });
  choice("None", [](StudioWindow& w) { w.studio_->AllowStyles(studio::Studio::StyleChoice::None); });

  GtkWidget* box = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 6);
  // The style list is taller than the music list, 220 pixels against 110.
  gtk_box_pack_start(GTK_BOX(box), Scrolled(list, 220), TRUE, TRUE, 0);
  gtk_box_pack_start(GTK_BOX(box), quick, FALSE, FALSE, 0);
  return box;
}

}  // namespace morvale
