/*
 * Builds and runs the studio's GTK 3 main window: a menu bar, a warning bar, a strip of picture
 * rows, a preview, a notebook of settings and problem pages, and a build-progress row. User
 * actions in these widgets are forwarded to the attached Studio object through studio_. The logic
 * pushes its state back through the Set… and Show… methods. While the window updates its own
 * widgets it raises refreshing_, so the change signals that this fires are not echoed back to the
 * logic. Construct the window first, then call Attach, because handlers check studio_ before
 * reaching the logic. The window size is read from the settings file at construction and written
 * back on close.
 */
#include "backends/gtkstudio/StudioWindow.h"

#include <algorithm>
#include <filesystem>

#include "authoring/SourceSchema.h"
#include "platform/FileSystem.h"
#include "platform/IniFile.h"
#include "backends/gtk/PixbufBitmap.h"
#include "backends/gtkstudio/BoundControls.h"
#include "stage/StyleCatalogue.h"

namespace morvale {

namespace fs = std::filesystem;
using studio::Studio;
using namespace gtkstudio;

namespace {

// Model column indices of the strip's list store; kColumns is the column count handed to
// gtk_list_store_new.
enum Column { kThumbnail, kText, kColumns };
// Info values carried by the drag targets in BuildStrip, and compared in OnDragReceived to tell a
// row move from dropped files.
enum DropKind { kPicturesMoved, kFilesDropped };
// Used only when the settings file lacks a stored size; the constructor still enforces its 640 by
// 480 floor.
constexpr int kDefaultWidth = 1180, kDefaultHeight = 760;

// Picture names and details go into Pango markup, so characters such as & or < must be escaped
// first; the GLib buffer is copied and freed here.
std::string Escaped(const std::string& text) {
  gchar* e = g_markup_escape_text(text.c_str(), -1);
  std::string s = e;
  g_free(e);
  return s;
}

}  // namespace

// Builds the whole widget tree at once; the pages' controls get their values later, when Attach
// runs RefreshSettings.
StudioWindow::StudioWindow(std::string player, std::string settingsFile)
    : player_(std::move(player)), settingsFile_(std::move(settingsFile)), window_(gtk_window_new(GTK_WINDOW_TOPLEVEL)) {
  const IniFile settings(settingsFile_);
  // A stored width of 300 becomes 640, and a missing key gives kDefaultWidth, 1180.
  gtk_window_set_default_size(GTK_WINDOW(window_), std::max(640, settings.ReadInteger("Window", "Width", kDefaultWidth)),
                              std::max(480, settings.ReadInteger("Window", "Height", kDefaultHeight)));
  gtk_window_set_icon_name(GTK_WINDOW(window_), "morvale-studio");
  // OnDelete returns TRUE, so closing through the window manager never destroys the window
  // directly; Closing decides instead.
  g_signal_connect(window_, "delete-event", G_CALLBACK(OnDelete), this);

  placeholder_ = gdk_pixbuf_new(GDK_COLORSPACE_RGB, FALSE, 8, studio::kThumbnailSize, studio::kThumbnailSize * 3 / 4);
  gdk_pixbuf_fill(placeholder_, 0xD8D8D8FF);

  GtkWidget* outer = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
  gtk_container_add(GTK_CONTAINER(window_), outer);
  // Must run after window_ exists: BuildMenus hangs the accelerator group on window_, and MenuItem
  // looks it up there.
  gtk_box_pack_start(GTK_BOX(outer), BuildMenus(), FALSE, FALSE, 0);

  // The Close button only hides the bar; ShowMessage shows it again with new text.
  infoBar_ = gtk_info_bar_new_with_buttons("_Close", GTK_RESPONSE_CLOSE, nullptr);
  gtk_info_bar_set_message_type(GTK_INFO_BAR(infoBar_), GTK_MESSAGE_WARNING);
  infoLabel_ = gtk_label_new("");
  gtk_label_set_line_wrap(GTK_LABEL(infoLabel_), TRUE);
  gtk_label_set_selectable(GTK_LABEL(infoLabel_), TRUE);
  gtk_label_set_xalign(GTK_LABEL(infoLabel_), 0);
  gtk_container_add(GTK_CONTAINER(gtk_info_bar_get_content_area(GTK_INFO_BAR(infoBar_))), infoLabel_);
  // The unary plus turns the captureless lambda into a plain function pointer that G_CALLBACK can
  // take.
  g_signal_connect(infoBar_, "response", G_CALLBACK(+[](GtkInfoBar* bar, int, gpointer) {
                     gtk_widget_hide(GTK_WIDGET(bar));
                   }),
                   nullptr);
  gtk_box_pack_start(GTK_BOX(outer), infoBar_, FALSE, FALSE, 0);

  GtkWidget* paned = gtk_paned_new(GTK_ORIENTATION_HORIZONTAL);
  gtk_box_pack_start(GTK_BOX(outer), paned, TRUE, TRUE, 0);
  // The strip may grow when the pane widens but cannot shrink below its size request.
  gtk_paned_pack1(GTK_PANED(paned), BuildStrip(), TRUE, FALSE);
  gtk_paned_set_position(GTK_PANED(paned), 320);

  GtkWidget* right = gtk_box_new(GTK_ORIENTATION_VERTICAL, 6);
  gtk_container_set_border_width(GTK_CONTAINER(right), 6);
  GtkWidget* frame = gtk_frame_new(nullptr);
  gtk_container_add(GTK_CONTAINER(frame), preview_.Widget());
  gtk_widget_set_size_request(preview_.Widget(), 640, 360);
  gtk_box_pack_start(GTK_BOX(right), frame, FALSE, FALSE, 0);
  notebook_ = gtk_notebook_new();
  gtk_notebook_append_page(GTK_NOTEBOOK(notebook_), BuildPicturePage(), gtk_label_new_with_mnemonic("_Picture"));
  gtk_notebook_append_page(GTK_NOTEBOOK(notebook_), BuildShowPage(), gtk_label_new_with_mnemonic("S_how"));
  problemsLabel_ = gtk_label_new_with_mnemonic("Prob_lems");
  // problemsLabel_ is kept so that SetProblems can put the problem count in the tab title.
  gtk_notebook_append_page(GTK_NOTEBOOK(notebook_), BuildProblemsPage(), problemsLabel_);
  gtk_box_pack_start(GTK_BOX(right), notebook_, TRUE, TRUE, 0);
  // The right side does not resize with the pane, so extra window width goes to the strip.
  gtk_paned_pack2(GTK_PANED(paned), right, FALSE, FALSE);

  progressBox_ = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 6);
  gtk_container_set_border_width(GTK_CONTAINER(progressBox_), 6);
  progressBar_ = gtk_progress_bar_new();
  gtk_progress_bar_set_show_text(GTK_PROGRESS_BAR(progressBar_), TRUE);
  gtk_box_pack_start(GTK_BOX(progressBox_), progressBar_, TRUE, TRUE, 0);
  GtkWidget* cancel = gtk_button_new_with_mnemonic("_Cancel Build");
  // Cancelling is only a request to the logic; the progress row disappears when the logic calls
  // SetBuildProgress with no fraction.
  g_signal_connect(cancel, "clicked", G_CALLBACK(+[](GtkButton*, gpointer self) {
                     auto* w = static_cast<StudioWindow*>(self);
                     if (w->studio_) w->studio_->CancelBuild();
                   }),
                   this);
  gtk_box_pack_start(GTK_BOX(progressBox_), cancel, FALSE, FALSE, 0);
  gtk_box_pack_end(GTK_BOX(outer), progressBox_, FALSE, FALSE, 0);

  // show_all would also reveal the info bar and progress row, so both are hidden again; only
  // ShowMessage and SetBuildProgress bring them back.
  gtk_widget_show_all(window_);
  gtk_widget_hide(infoBar_);
  gtk_widget_hide(progressBox_);
}

// studio_ is cleared first so that signals fired while the widgets are torn down, such as a
// selection change, do not reach the logic.
StudioWindow::~StudioWindow() {
  studio_ = nullptr;
  gtk_widget_destroy(window_);
  // The store's creation reference is dropped only after the tree view is gone, since SetPictures
  // detaches the model from the view and relies on this reference.
  g_object_unref(store_);  // kept while the strip is refilled without it
  g_object_unref(placeholder_);
}

// Now that the logic is known, every settings control is loaded with its current value.
void StudioWindow::Attach(Studio& studio) {
  studio_ = &studio;
  RefreshSettings();
}

// ---- menus ----

GtkWidget* StudioWindow::MenuItem(GtkWidget* menu, const char* label, const char* accel, void (*fn)(StudioWindow&)) {
  // Makes one menu item. Its handler is stored on the item as object data and read back by one
  // shared captureless callback, so every item uses the same trampoline. accel may be null; fn
  // must not be, and BuildMenus must already have set the accelerator group on window_.
  GtkWidget* item = gtk_menu_item_new_with_mnemonic(label);
  if (accel) {
    guint key = 0;
    GdkModifierType mods{};
    gtk_accelerator_parse(accel, &key, &mods);
    GtkAccelGroup* group = GTK_ACCEL_GROUP(g_object_get_data(G_OBJECT(window_), "accel-group"));
    // Delete belongs to the strip: in a text field it deletes text.
    if (key == GDK_KEY_Delete) gtk_accel_label_set_accel(GTK_ACCEL_LABEL(gtk_bin_get_child(GTK_BIN(item))), key, mods);
    else gtk_widget_add_accelerator(item, "activate", group, key, mods, GTK_ACCEL_VISIBLE);
  }
  // The function pointer travels through a gpointer because GTK signal data is untyped; the
  // activate callback casts it back to the same type.
  g_object_set_data(G_OBJECT(item), "handler", reinterpret_cast<gpointer>(fn));
  g_signal_connect(item, "activate", G_CALLBACK(+[](GtkMenuItem* item, gpointer self) {
                     auto* w = static_cast<StudioWindow*>(self);
                     auto fn = reinterpret_cast<void (*)(StudioWindow&)>(g_object_get_data(G_OBJECT(item), "handler"));
                     // Before Attach, menu commands do nothing.
                     if (w->studio_) fn(*w);
                   }),
                   this);
  gtk_menu_shell_append(GTK_MENU_SHELL(menu), item);
  return item;
}

// Same stored-handler pattern as MenuItem, for push buttons: the click is ignored until a Studio
// is attached.
GtkWidget* StudioWindow::CommandButton(const char* label, void (*fn)(StudioWindow&)) {
  GtkWidget* b = gtk_button_new_with_mnemonic(label);
  g_object_set_data(G_OBJECT(b), "handler", reinterpret_cast<gpointer>(fn));
  g_signal_connect(b, "clicked", G_CALLBACK(+[](GtkButton* b, gpointer self) {
                     auto* w = static_cast<StudioWindow*>(self);
                     if (w->studio_) reinterpret_cast<void (*)(StudioWindow&)>(g_object_get_data(G_OBJECT(b), "handler"))(*w);
                   }),
                   this);
  return b;
}

GtkWidget* StudioWindow::BuildMenus() {
  GtkAccelGroup* group = gtk_accel_group_new();
  gtk_window_add_accel_group(GTK_WINDOW(window_), group);
  // The window's data keeps the group's creation reference and unrefs it when the window is
  // finalised; gtk_window_add_accel_group holds its own reference as well.
  g_object_set_data_full(G_OBJECT(window_), "accel-group", group, g_object_unref);
  GtkWidget* bar = gtk_menu_bar_new();
  // Each call adds one top-level menu to the bar and returns the empty submenu that the items go
  // into.
  const auto top = [&](const char* label) {
    GtkWidget* item = gtk_menu_item_new_with_mnemonic(label);
    GtkWidget* menu = gtk_menu_new();
    gtk_menu_item_set_submenu(GTK_MENU_ITEM(item), menu);
    gtk_menu_shell_append(GTK_MENU_SHELL(bar), item);
    return menu;
  };
  const auto separator = [](GtkWidget* menu) { gtk_menu_shell_append(GTK_MENU_SHELL(menu), gtk_separator_menu_item_new()); };

  GtkWidget* file = top("_File");
  MenuItem(file, "_New", "<Control>n", [](StudioWindow& w) { w.studio_->New(); });
  MenuItem(file, "_Open…", "<Control>o", [](StudioWindow& w) { w.OpenProject(); });
  MenuItem(file, "_Save", "<Control>s", [](StudioWindow& w) { w.studio_->Save(); });
  MenuItem(file, "Save _As…", "<Shift><Control>s", [](StudioWindow& w) { w.studio_->SaveAs(); });
  separator(file);
  MenuItem(file, "_Quit", "<Control>q", [](StudioWindow& w) { w.Closing(); });

  GtkWidget* edit = top("_Edit");
  // Kept so that SetCommands can rename and enable Undo and Redo after each edit.
  undoItem_ = MenuItem(edit, "_Undo", "<Control>z", [](StudioWindow& w) { w.studio_->Undo(); });
  redoItem_ = MenuItem(edit, "_Redo", "<Shift><Control>z", [](StudioWindow& w) { w.studio_->Redo(); });
  separator(edit);
  // needSelection_, needPictures_ and idleOnly_ hold widgets that SetCommands enables or disables
  // according to the logic's command state.
  needSelection_.push_back(MenuItem(edit, "Re_move Pictures", "Delete", [](StudioWindow& w) { w.studio_->RemoveSelected(); }));
  // Selecting all fires the selection's changed signal, so the logic learns of the new selection
  // through SelectionChanged.
  MenuItem(edit, "Select _All", "<Control>a", [](StudioWindow& w) { gtk_tree_selection_select_all(gtk_tree_view_get_selection(GTK_TREE_VIEW(w.strip_))); });

  GtkWidget* pictures = top("_Pictures");
  MenuItem(pictures, "_Add Pictures…", "<Control>i", [](StudioWindow& w) { w.ChooseFilesToAdd(false); });
  MenuItem(pictures, "Add _Folder…", "<Shift><Control>i", [](StudioWindow& w) { w.ChooseFilesToAdd(true); });
  separator(pictures);
  needPictures_.push_back(MenuItem(pictures, "Sort by _Name", nullptr, [](StudioWindow& w) { w.studio_->Sort(pack::PhotoOrder::Name); }));
  needPictures_.push_back(
      MenuItem(pictures, "Sort by _Time Taken", nullptr, [](StudioWindow& w) { w.studio_->Sort(pack::PhotoOrder::Taken); }));

  GtkWidget* show = top("_Show");
  needPictures_.push_back(MenuItem(show, "_Play", "F5", [](StudioWindow& w) { w.studio_->Play(); }));
  // Disabled while a build runs, so a second build cannot be started on top of it.
  idleOnly_.push_back(MenuItem(show, "_Build Screen Saver", "<Control>b", [](StudioWindow& w) { w.studio_->Build(); }));
  return bar;
}

// ---- the strip ----

GtkWidget* StudioWindow::BuildStrip() {
  // Column kThumbnail holds a pixbuf and kText a markup string, matching the Column enum.
  store_ = gtk_list_store_new(kColumns, GDK_TYPE_PIXBUF, G_TYPE_STRING);
  // A list of rows all of one height: a thousand pictures are laid out without measuring each.
  strip_ = gtk_tree_view_new_with_model(GTK_TREE_MODEL(store_));
  gtk_tree_view_set_headers_visible(GTK_TREE_VIEW(strip_), FALSE);
  GtkCellRenderer* thumbnail = gtk_cell_renderer_pixbuf_new();
  // Fixed sizes on both columns are needed because fixed-height mode requires every column to use
  // fixed sizing.
  gtk_cell_renderer_set_fixed_size(thumbnail, studio::kThumbnailSize + 8, studio::kThumbnailSize + 8);
  GtkTreeViewColumn* column = gtk_tree_view_column_new_with_attributes("", thumbnail, "pixbuf", kThumbnail, nullptr);
  gtk_tree_view_column_set_sizing(column, GTK_TREE_VIEW_COLUMN_FIXED);
  gtk_tree_view_column_set_fixed_width(column, studio::kThumbnailSize + 12);
  gtk_tree_view_append_column(GTK_TREE_VIEW(strip_), column);
  GtkCellRenderer* words = gtk_cell_renderer_text_new();
  g_object_set(words, "ellipsize", PANGO_ELLIPSIZE_END, nullptr);
  column = gtk_tree_view_column_new_with_attributes("", words, "markup", kText, nullptr);
  gtk_tree_view_column_set_sizing(column, GTK_TREE_VIEW_COLUMN_FIXED);
  gtk_tree_view_column_set_fixed_width(column, 120);
  gtk_tree_view_column_set_expand(column, TRUE);
  gtk_tree_view_append_column(GTK_TREE_VIEW(strip_), column);
  gtk_tree_view_set_fixed_height_mode(GTK_TREE_VIEW(strip_), TRUE);
  GtkTreeSelection* selection = gtk_tree_view_get_selection(GTK_TREE_VIEW(strip_));
  // Several pictures can be selected at once, and every selection change goes to
  // OnSelectionChanged.
  gtk_tree_selection_set_mode(selection, GTK_SELECTION_MULTIPLE);
  g_signal_connect(selection, "changed", G_CALLBACK(OnSelectionChanged), this);
  // Only Delete is taken by OnStripKey; every other key passes on to the tree view.
  g_signal_connect(strip_, "key-press-event", G_CALLBACK(OnStripKey), this);

  // Rows can be dragged only within the strip itself; the strip accepts both its own rows and URI
  // lists dropped from elsewhere.
  static const GtkTargetEntry own[] = {{const_cast<gchar*>("MORVALE_STUDIO_PICTURES"), GTK_TARGET_SAME_WIDGET, kPicturesMoved}};
  static const GtkTargetEntry both[] = {own[0], {const_cast<gchar*>("text/uri-list"), 0, kFilesDropped}};
  // A drag starts only with the first mouse button and always moves rows.
  gtk_tree_view_enable_model_drag_source(GTK_TREE_VIEW(strip_), GDK_BUTTON1_MASK, own, 1, GDK_ACTION_MOVE);
  gtk_tree_view_enable_model_drag_dest(GTK_TREE_VIEW(strip_), both, 2, GdkDragAction(GDK_ACTION_MOVE | GDK_ACTION_COPY));
  g_signal_connect(strip_, "drag-data-received", G_CALLBACK(OnDragReceived), this);

  GtkWidget* scroll = gtk_scrolled_window_new(nullptr, nullptr);
  // No horizontal scrolling: long text is ellipsized to the column width instead.
  gtk_scrolled_window_set_policy(GTK_SCROLLED_WINDOW(scroll), GTK_POLICY_NEVER, GTK_POLICY_AUTOMATIC);
  gtk_container_add(GTK_CONTAINER(scroll), strip_);
  gtk_widget_set_size_request(scroll, 200, -1);
  return scroll;
}

// Rebuilds every row from rows, each with the placeholder thumbnail; thumbnails arrive later by
// index through SetThumbnail. Clearing drops the selection, and refreshing_ keeps the changed
// signals this fires from reaching the logic.
void StudioWindow::SetPictures(const std::vector<studio::PictureRow>& rows) {
  ++refreshing_;
  // Filled apart from the strip, which would lay itself out again after every row.
  gtk_tree_view_set_model(GTK_TREE_VIEW(strip_), nullptr);
  gtk_list_store_clear(store_);
  for (const studio::PictureRow& row : rows) {
    GtkTreeIter it;
    // The detail in the row's own colour, only fainter: as readable on a selected row's colour
    // as on the others.
    gtk_list_store_insert_with_values(store_, &it, -1, kThumbnail, placeholder_, kText,
                                      ("<small>" + Escaped(row.name) + "\n<span fgalpha='65%'>" + Escaped(row.detail) +
                                       "</span></small>")
                                          .c_str(),
                                      -1);
  }
  // The model goes back onto the view only once all rows are in, so the view lays itself out once.
  gtk_tree_view_set_model(GTK_TREE_VIEW(strip_), GTK_TREE_MODEL(store_));
  --refreshing_;
}

// An index past the last row, or a bitmap that cannot be converted, leaves the row as it is; the
// list store takes its own reference to the pixbuf, so the local pointer can be released.
void StudioWindow::SetThumbnail(std::size_t index, const Bitmap& thumbnail) {
  GtkTreeIter it;
  if (!gtk_tree_model_iter_nth_child(GTK_TREE_MODEL(store_), &it, nullptr, int(index))) return;
  const PixbufPtr pb = PixbufFromBitmap(thumbnail);
  if (!pb) return;
  gtk_list_store_set(store_, &it, kThumbnail, pb.get(), -1);
}

// Replaces the strip's selection with the given row indices, moves the cursor to the first one and
// scrolls it into view. refreshing_ keeps the change from being reported back to the logic.
void StudioWindow::SetSelection(const std::vector<std::size_t>& selected) {
  ++refreshing_;
  GtkTreeSelection* selection = gtk_tree_view_get_selection(GTK_TREE_VIEW(strip_));
  gtk_tree_selection_unselect_all(selection);
  if (!selected.empty()) {
    GtkTreePath* first = gtk_tree_path_new_from_indices(int(selected.front()), -1);
    gtk_tree_view_set_cursor(GTK_TREE_VIEW(strip_), first, nullptr, FALSE);
    gtk_tree_view_scroll_to_cell(GTK_TREE_VIEW(strip_), first, nullptr, FALSE, 0, 0);
    gtk_tree_path_free(first);
  }
  // In runs: a thousand pictures just added are one range, not a thousand selections.
  for (std::size_t at = 0; at < selected.size();) {
    std::size_t end = at + 1;
    while (end < selected.size() && selected[end] == selected[end - 1] + 1) ++end;
    GtkTreePath* from = gtk_tree_path_new_from_indices(int(selected[at]), -1);
    GtkTreePath* to = gtk_tree_path_new_from_indices(int(selected[end - 1]), -1);
    gtk_tree_selection_select_range(selection, from, to);
    gtk_tree_path_free(from);
    gtk_tree_path_free(to);
    at = end;
  }
  --refreshing_;
}

void StudioWindow::OnSelectionChanged(GtkTreeSelection*, gpointer self) {
  auto* w = static_cast<StudioWindow*>(self);
  // Changes made by SetPictures, SetSelection or RefreshSettings are dropped here; only the user's
  // own changes are reported.
  if (!w->refreshing_) w->SelectionChanged();
}

// The strip is a flat list, so the first index of each selected path is the row number; the
// indices are sorted so Select receives them in ascending order.
void StudioWindow::SelectionChanged() {
  if (!studio_) return;
  GList* paths = gtk_tree_selection_get_selected_rows(gtk_tree_view_get_selection(GTK_TREE_VIEW(strip_)), nullptr);
  std::vector<std::size_t> indices;
  for (GList* p = paths; p; p = p->next) indices.push_back(std::size_t(gtk_tree_path_get_indices(static_cast<GtkTreePath*>(p->data))[0]));
  g_list_free_full(paths, reinterpret_cast<GDestroyNotify>(gtk_tree_path_free));
  std::sort(indices.begin(), indices.end());
  studio_->Select(indices);
}

// Returning TRUE stops the tree view from seeing the Delete key; FALSE for other keys leaves
// navigation and type-ahead working.
gboolean StudioWindow::OnStripKey(GtkWidget*, GdkEventKey* event, gpointer self) {
  auto* w = static_cast<StudioWindow*>(self);
  if (event->keyval != GDK_KEY_Delete || !w->studio_) return FALSE;
  w->studio_->RemoveSelected();
  return TRUE;
}

// Handles both drop kinds. A row move is turned into MoveSelected with the insertion index.
// Dropped URIs become AddFolder calls for directories and a single AddFiles call for everything
// else.
void StudioWindow::OnDragReceived(GtkWidget* widget, GdkDragContext* context, int x, int y, GtkSelectionData* data,
                                  guint info, guint time, gpointer self) {
  auto* w = static_cast<StudioWindow*>(self);
  // The list's own handling would move rows of the model behind the logic's back.
  g_signal_stop_emission_by_name(widget, "drag-data-received");
  // Before Attach the drop is refused.
  if (!w->studio_) return gtk_drag_finish(context, FALSE, FALSE, time);
  if (info == kPicturesMoved) {
    GtkTreePath* path = nullptr;
    GtkTreeViewDropPosition pos{};
    // With no row under the pointer the pictures go to the end. Dropping after or into-after row 3
    // gives 4; dropping before or into-before it gives 3.
    std::size_t before = std::size_t(gtk_tree_model_iter_n_children(GTK_TREE_MODEL(w->store_), nullptr));
    if (gtk_tree_view_get_dest_row_at_pos(GTK_TREE_VIEW(widget), x, y, &path, &pos)) {
      before = std::size_t(gtk_tree_path_get_indices(path)[0]);
      if (pos == GTK_TREE_VIEW_DROP_AFTER || pos == GTK_TREE_VIEW_DROP_INTO_OR_AFTER) ++before;
      gtk_tree_path_free(path);
    }
    // The logic moves whatever is selected; the dragged rows are the selection, since dragging
    // starts from it.
    w->studio_->MoveSelected(before);
  } else {
    std::vector<std::string> files;
    gchar** uris = gtk_selection_data_get_uris(data);
    for (gchar** u = uris; u && *u; ++u) {
      gchar* name = g_filename_from_uri(*u, nullptr, nullptr);
      if (!name) {
        files.push_back(*u);  // not a file here: the logic says so
        continue;
      }
      // Folders are added one at a time as they are met, while files are collected and added in
      // one call after the loop.
      if (g_file_test(name, G_FILE_TEST_IS_DIR)) w->studio_->AddFolder(name);
      else files.push_back(name);
      g_free(name);
    }
    g_strfreev(uris);
    if (!files.empty()) w->studio_->AddFiles(files);
  }
  // The drop succeeded, but delete stays FALSE: the logic has already rearranged the rows, so the
  // source must not remove any.
  gtk_drag_finish(context, TRUE, FALSE, time);
}

// ---- the settings pages ----

namespace {

// What a label's key goes to in a row of several controls: the first that takes the focus (a
// file chooser button focuses its own button).
GtkWidget* FirstFocusable(GtkWidget* w) {
  // A depth-first search for the first child that takes focus. A leaf that cannot take focus is
  // returned as is, so the loop checks each candidate again. If nothing is found, the container
  // itself is returned.
  if (gtk_widget_get_can_focus(w) || GTK_IS_FILE_CHOOSER_BUTTON(w) || !GTK_IS_CONTAINER(w)) return w;
  GList* children = gtk_container_get_children(GTK_CONTAINER(w));
  GtkWidget* found = nullptr;
  for (GList* c = children; c && !found; c = c->next) {
    GtkWidget* candidate = FirstFocusable(GTK_WIDGET(c->data));
    if (gtk_widget_get_can_focus(candidate) || GTK_IS_FILE_CHOOSER_BUTTON(candidate)) found = candidate;
  }
  g_list_free(children);
  return found ? found : w;
}

}  // namespace

// Puts the label in column 0 and the expanding control in column 1 of the given row; the label's
// mnemonic key focuses the first focusable part of the control.
GtkWidget* StudioWindow::AddRow(GtkGrid* grid, int row, const char* label, GtkWidget* control) {
  GtkWidget* l = Label(label);
  gtk_label_set_mnemonic_widget(GTK_LABEL(l), FirstFocusable(control));
  gtk_grid_attach(grid, l, 0, row, 1, 1);
  gtk_widget_set_hexpand(control, TRUE);
  gtk_grid_attach(grid, control, 1, row, 1, 1);
  return l;
}

void StudioWindow::SetPicture(const std::string& pattern, const std::string& value) {
  // Edits made while controls are being refreshed, or before Attach, are not sent to the logic.
  if (studio_ && !refreshing_) studio_->SetPictureValue(pattern, value);
}


// Each row binds a control to one picture setting through a getter and a setter. The getter yields
// nothing without a Studio, and the setter goes through SetPicture. Every control is handed
// refreshers_, whose entries RefreshSettings runs.
GtkWidget* StudioWindow::BuildPicturePage() {
  GtkWidget* grid = Grid();
  int row = 0;
  // pattern is captured as a pointer, so it must outlive the page; string literals and the studio
  // constants do.
  const auto picture = [this](const char* pattern) {
    return Binding{[this, pattern] { return studio_ ? studio_->PictureValue(pattern) : std::nullopt; },
                   [this, pattern](const std::string& v) { SetPicture(pattern, v); }};
  };
  // Each call takes the next grid row.
  const auto add = [&](const char* label, GtkWidget* control) { AddRow(GTK_GRID(grid), row++, label, control); };
  // From one second up to a full day of 86400 seconds.
  add("_Stays for (seconds)", BoundSpin(picture(studio::kSceneDuration), 1, 86400, refreshers_));
  add("_Fitting", BoundCombo(picture(studio::kFitting),
                             {{"3", "Fitted to the screen, shape kept"}, {"2", "Stretched over the screen"}, {"1", "Own size, centred"}},
                             refreshers_));
  // Two special choices, -1 and -2, come first; then one entry per style, e.g. style 3 shows as
  // "3" followed by two spaces and its name.
  std::vector<std::pair<std::string, std::string>> styles = {{"-1", "Random (from the allowed styles)"}, {"-2", "None: at once"}};
  for (int s = 0; s < kStyleCount; ++s) styles.push_back({std::to_string(s), std::to_string(s) + "  " + StyleAt(s).name});
  add("_Comes in with", BoundCombo(picture(studio::kTransition), styles, refreshers_));
  // This value belongs to the whole show, not to the selected pictures, so it is read and written
  // with ShowValue and SetShowValue.
  add("Transition _speed (all pictures)", BoundSpin(
       Binding{[this]() -> std::optional<std::string> {
                 if (!studio_) return std::nullopt;
                 const std::string v = studio_->ShowValue("Transition", "TransitionStep");
                 // An empty stored value shows as 2.
                 return v.empty() ? "2" : v;
               },
               [this](const std::string& v) {
                 // Same refreshing_ guard as SetPicture, since this setter bypasses it.
                 if (studio_ && !refreshing_) studio_->SetShowValue("Transition", "TransitionStep", v);
               }},
       1, 100, refreshers_));

  GtkWidget* captionChecks = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 12);
  gtk_box_pack_start(GTK_BOX(captionChecks), BoundCheck("Show _caption", picture("File#ShowCaption"), refreshers_), FALSE, FALSE, 0);
  gtk_box_pack_start(GTK_BOX(captionChecks), BoundCheck("Sha_dow", picture("File#CaptionShadow"), refreshers_), FALSE, FALSE, 0);
  add("", captionChecks);
  add("Caption _text", BoundEntry(picture("File#Caption"), refreshers_));
  // X and Y only where the caption stands at them.
  GtkWidget* positionRow = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 6);
  gtk_box_pack_start(GTK_BOX(positionRow),
                     BoundCombo(picture("File#CaptionPosition"),
                                {{"0", "Top left"}, {"1", "Top centre"}, {"2", "Top right"}, {"3", "Bottom left"},
                                 {"4", "Bottom centre"}, {"5", "Bottom right"}, {"6", "At X, Y"}},
                                refreshers_),
                     TRUE, TRUE, 0);
  // The X and Y spins sit in their own box so the refresher below can hide both at once.
  captionXY_ = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 6);
  for (const auto& [label, pattern] : {std::pair{"_X", "File#CaptionX"}, std::pair{"_Y", "File#CaptionY"}}) {
    GtkWidget* spin = BoundSpin(picture(pattern), 0, 32767, refreshers_);
    gtk_widget_set_tooltip_text(spin, "Pixels from the screen's left (X) or top (Y) edge");
    GtkWidget* l = Label(label);
    gtk_label_set_mnemonic_widget(GTK_LABEL(l), spin);
    gtk_box_pack_start(GTK_BOX(captionXY_), l, FALSE, FALSE, 0);
    gtk_box_pack_start(GTK_BOX(captionXY_), spin, FALSE, FALSE, 0);
  }
  gtk_box_pack_start(GTK_BOX(positionRow), captionXY_, FALSE, FALSE, 0);
  // Run on every RefreshSettings: the box is visible only with a Studio attached that reports the
  // caption at X, Y.
  refreshers_.push_back([this] { gtk_widget_set_visible(captionXY_, studio_ && studio_->CaptionAtXY()); });
  add("Caption _position", positionRow);

  // The font by name, as the source keeps it: a chooser would show fonts the machine lacks
  // (Verdana, the default) as none at all.
  GtkWidget* fontRow = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 6);
  gtk_box_pack_start(GTK_BOX(fontRow), BoundEntry(picture("File#CaptionFontName"), refreshers_), TRUE, TRUE, 0);
  GtkWidget* size = BoundSpin(picture("File#CaptionFontSize"), 1, 200, refreshers_);
  gtk_widget_set_tooltip_text(size, "Size in points");
  gtk_box_pack_start(GTK_BOX(fontRow), size, FALSE, FALSE, 0);
  gtk_box_pack_start(GTK_BOX(fontRow), BoundCheck("_Bold", picture("File#FfsBold"), refreshers_), FALSE, FALSE, 0);
  gtk_box_pack_start(GTK_BOX(fontRow), BoundCheck("_Italic", picture("File#FfsItalic"), refreshers_), FALSE, FALSE, 0);
  GtkWidget* colour = BoundColour(picture("File#FontColor"), refreshers_, "16777215");
  gtk_widget_set_tooltip_text(colour, "Caption colour");
  gtk_box_pack_start(GTK_BOX(fontRow), colour, FALSE, FALSE, 0);
  add("Caption _font", fontRow);

  // The sound is chosen as a file, with a button for having no sound.
  add("Sou_nd", BoundFile(picture(studio::kSound), "Sound of the picture", "_No Sound", false, refreshers_));
  // The whole page is disabled by SetCommands while no picture is selected.
  needSelection_.push_back(grid);
  return grid;
}

// Each problem row activates on a single click and asks the logic to show that problem by the
// row's index, which matches its position in the list SetProblems was given.
GtkWidget* StudioWindow::BuildProblemsPage() {
  problemsList_ = gtk_list_box_new();
  gtk_list_box_set_activate_on_single_click(GTK_LIST_BOX(problemsList_), TRUE);
  GtkWidget* none = gtk_label_new("No problems: the screen saver can be built (Show, Build Screen Saver).");
  gtk_widget_show(none);
  gtk_list_box_set_placeholder(GTK_LIST_BOX(problemsList_), none);
  g_signal_connect(problemsList_, "row-activated", G_CALLBACK(+[](GtkListBox*, GtkListBoxRow* row, gpointer self) {
                     auto* w = static_cast<StudioWindow*>(self);
                     if (!w->studio_) return;
                     w->studio_->ShowProblem(std::size_t(gtk_list_box_row_get_index(row)));
                   }),
                   this);
  GtkWidget* scroll = gtk_scrolled_window_new(nullptr, nullptr);
  gtk_container_add(GTK_CONTAINER(scroll), problemsList_);
  return scroll;
}

// Destroys every old row and builds one per problem, in the given order, so row indices stay equal
// to problem indices. picture is zero-based, so picture 0 reads "Picture 1: ", and a negative
// picture adds no prefix.
void StudioWindow::SetProblems(const std::vector<studio::Problem>& problems) {
  GList* rows = gtk_container_get_children(GTK_CONTAINER(problemsList_));
  for (GList* r = rows; r; r = r->next) gtk_widget_destroy(GTK_WIDGET(r->data));
  g_list_free(rows);
  for (const studio::Problem& p : problems) {
    GtkWidget* box = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 8);
    gtk_container_set_border_width(GTK_CONTAINER(box), 4);
    gtk_box_pack_start(GTK_BOX(box), gtk_image_new_from_icon_name(p.error ? "dialog-error" : "dialog-warning", GTK_ICON_SIZE_MENU),
                       FALSE, FALSE, 0);
    const std::string where = p.picture >= 0 ? "Picture " + std::to_string(p.picture + 1) + ": " : "";
    GtkWidget* text = gtk_label_new((where + p.text).c_str());
    gtk_label_set_xalign(GTK_LABEL(text), 0);
    gtk_label_set_line_wrap(GTK_LABEL(text), TRUE);
    gtk_box_pack_start(GTK_BOX(box), text, TRUE, TRUE, 0);
    gtk_list_box_insert(GTK_LIST_BOX(problemsList_), box, -1);
  }
  // Newly made widgets start hidden, so the rows must be shown explicitly.
  gtk_widget_show_all(problemsList_);
  // With three problems the tab reads Prob_lems (3); with none it goes back to the bare title.
  const std::string label = problems.empty() ? "Prob_lems" : "Prob_lems (" + std::to_string(problems.size()) + ")";
  gtk_label_set_text_with_mnemonic(GTK_LABEL(problemsLabel_), label.c_str());
}

// A counter rather than a flag, so a refresh nested inside SetPictures or SetSelection does not
// end their guard early. Setting each control's value fires its change signal, and the setters
// ignore it while refreshing_ is nonzero.
void StudioWindow::RefreshSettings() {
  ++refreshing_;
  for (const auto& refresh : refreshers_) refresh();
  --refreshing_;
}

// ---- commands, messages, questions ----

void StudioWindow::SetTitle(const std::string& title) { gtk_window_set_title(GTK_WINDOW(window_), title.c_str()); }

// An undo name "Sort" labels the item "_Undo Sort"; an empty name gives the plain label and
// disables the item. The same holds for Redo.
void StudioWindow::SetCommands(const studio::CommandState& state) {
  gtk_menu_item_set_label(GTK_MENU_ITEM(undoItem_), state.undoName.empty() ? "_Undo" : ("_Undo " + state.undoName).c_str());
  gtk_menu_item_set_label(GTK_MENU_ITEM(redoItem_), state.redoName.empty() ? "_Redo" : ("_Redo " + state.redoName).c_str());
  gtk_widget_set_sensitive(undoItem_, !state.undoName.empty());
  gtk_widget_set_sensitive(redoItem_, !state.redoName.empty());
  for (GtkWidget* w : needSelection_) gtk_widget_set_sensitive(w, state.haveSelection);
  for (GtkWidget* w : needPictures_) gtk_widget_set_sensitive(w, state.havePictures);
  for (GtkWidget* w : idleOnly_) gtk_widget_set_sensitive(w, !state.building);
}

// Empty text hides the warning bar instead of showing it blank.
void StudioWindow::ShowMessage(const std::string& text) {
  gtk_label_set_text(GTK_LABEL(infoLabel_), text.c_str());
  gtk_widget_set_visible(infoBar_, !text.empty());
}

// No fraction hides the progress row; a fraction is clamped, so 1.2 shows as a full bar.
void StudioWindow::SetBuildProgress(std::optional<double> fraction, const std::string& text) {
  gtk_widget_set_visible(progressBox_, fraction.has_value());
  if (!fraction) return;
  gtk_progress_bar_set_fraction(GTK_PROGRESS_BAR(progressBar_), std::clamp(*fraction, 0.0, 1.0));
  gtk_progress_bar_set_text(GTK_PROGRESS_BAR(progressBar_), text.c_str());
}

// Runs modally and blocks until answered, with Save as the default response. Escape, closing the
// dialog or Cancel all count as Cancel.
studio::SaveQuestion StudioWindow::AskToSaveChanges(const std::string& projectName) {
  GtkWidget* d = gtk_message_dialog_new(GTK_WINDOW(window_), GTK_DIALOG_MODAL, GTK_MESSAGE_WARNING, GTK_BUTTONS_NONE,
                                        "Save the changes to “%s” first?", projectName.c_str());
  gtk_message_dialog_format_secondary_text(GTK_MESSAGE_DIALOG(d), "If you don't save, your changes are lost.");
  gtk_dialog_add_buttons(GTK_DIALOG(d), "Close _without Saving", GTK_RESPONSE_REJECT, "_Cancel", GTK_RESPONSE_CANCEL,
                         "_Save", GTK_RESPONSE_ACCEPT, nullptr);
  gtk_dialog_set_default_response(GTK_DIALOG(d), GTK_RESPONSE_ACCEPT);
  const int answer = gtk_dialog_run(GTK_DIALOG(d));
  gtk_widget_destroy(d);
  if (answer == GTK_RESPONSE_ACCEPT) return studio::SaveQuestion::Save;
  if (answer == GTK_RESPONSE_REJECT) return studio::SaveQuestion::Discard;
  return studio::SaveQuestion::Cancel;
}

namespace {

// Returns a new filter on each call, for the chooser that adds it to take.
GtkFileFilter* ProjectFilter() {
  GtkFileFilter* f = gtk_file_filter_new();
  gtk_file_filter_set_name(f, "Studio projects (*.ini)");
  gtk_file_filter_add_pattern(f, "*.ini");
  return f;
}

}  // namespace

// Returns nothing if the dialog is cancelled. A name without an extension gets ".ini", so "Show"
// becomes "Show.ini", while "Show.v2" is kept as typed.
std::optional<std::string> StudioWindow::ChooseProjectPath() {
  GtkWidget* d = gtk_file_chooser_dialog_new("Save Project", GTK_WINDOW(window_), GTK_FILE_CHOOSER_ACTION_SAVE, "_Cancel",
                                             GTK_RESPONSE_CANCEL, "_Save", GTK_RESPONSE_ACCEPT, nullptr);
  gtk_file_chooser_set_do_overwrite_confirmation(GTK_FILE_CHOOSER(d), TRUE);
  gtk_file_chooser_add_filter(GTK_FILE_CHOOSER(d), ProjectFilter());
  gtk_file_chooser_set_current_name(GTK_FILE_CHOOSER(d), "My Screen Saver.ini");
  std::optional<std::string> path;
  if (gtk_dialog_run(GTK_DIALOG(d)) == GTK_RESPONSE_ACCEPT) {
    gchar* name = gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(d));
    path = name;
    g_free(name);
    if (fs::path(*path).extension().empty()) *path += ".ini";
  }
  gtk_widget_destroy(d);
  return path;
}

// An empty path means the dialog was cancelled. This is reached only through the menu, which has
// already checked studio_.
void StudioWindow::OpenProject() {
  GtkWidget* d = gtk_file_chooser_dialog_new("Open Project", GTK_WINDOW(window_), GTK_FILE_CHOOSER_ACTION_OPEN, "_Cancel",
                                             GTK_RESPONSE_CANCEL, "_Open", GTK_RESPONSE_ACCEPT, nullptr);
  gtk_file_chooser_add_filter(GTK_FILE_CHOOSER(d), ProjectFilter());
  std::string path;
  if (gtk_dialog_run(GTK_DIALOG(d)) == GTK_RESPONSE_ACCEPT) {
    gchar* name = gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(d));
    path = name;
    g_free(name);
  }
  gtk_widget_destroy(d);
  if (!path.empty()) studio_->Open(path);
}

// Lets the user pick several entries and returns all of them, or an empty list on cancel; filter
// may be null.
std::vector<std::string> StudioWindow::ChooseFiles(const char* title, GtkFileChooserAction action, GtkFileFilter* filter) {
  GtkWidget* d = gtk_file_chooser_dialog_new(title, GTK_WINDOW(window_), action, "_Cancel", GTK_RESPONSE_CANCEL, "_Add",
                                             GTK_RESPONSE_ACCEPT, nullptr);
  gtk_file_chooser_set_select_multiple(GTK_FILE_CHOOSER(d), TRUE);
  if (filter) gtk_file_chooser_add_filter(GTK_FILE_CHOOSER(d), filter);
  std::vector<std::string> chosen;
  if (gtk_dialog_run(GTK_DIALOG(d)) == GTK_RESPONSE_ACCEPT) {
    GSList* names = gtk_file_chooser_get_filenames(GTK_FILE_CHOOSER(d));
    for (GSList* n = names; n; n = n->next) chosen.push_back(static_cast<char*>(n->data));
    g_slist_free_full(names, g_free);
  }
  gtk_widget_destroy(d);
  return chosen;
}

// Pictures are limited by an image MIME filter; folders get no filter and are passed to AddFolder
// one by one.
void StudioWindow::ChooseFilesToAdd(bool folders) {
  GtkFileFilter* f = nullptr;
  if (!folders) {
    f = gtk_file_filter_new();
    gtk_file_filter_set_name(f, "Pictures");
    gtk_file_filter_add_mime_type(f, "image/*");
  }
  const std::vector<std::string> chosen =
      ChooseFiles(folders ? "Add a Folder of Pictures" : "Add Pictures",
                  folders ? GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER : GTK_FILE_CHOOSER_ACTION_OPEN, f);
  if (folders)
    for (const std::string& dir : chosen) studio_->AddFolder(dir);
  else if (!chosen.empty())
    studio_->AddFiles(chosen);
}

// Starts player_ with "-s", with TMPDIR pointed at testRunDirectory only in the child's
// environment. No search-path flag is given, so player_ is used as a path.
void StudioWindow::StartPlayer(const std::string& testRunDirectory) {
  gchar** env = g_environ_setenv(g_get_environ(), "TMPDIR", testRunDirectory.c_str(), TRUE);
  const gchar* argv[] = {player_.c_str(), "-s", nullptr};
  GError* error = nullptr;
  GPid pid{};
  // The child is not reaped automatically, so the child watch closes its pid when it exits.
  if (g_spawn_async(nullptr, const_cast<gchar**>(argv), env, G_SPAWN_DO_NOT_REAP_CHILD, nullptr, nullptr, &pid, &error)) {
    g_child_watch_add(pid, [](GPid pid, gint, gpointer) { g_spawn_close_pid(pid); }, nullptr);
  } else {
    // Failure is reported in the warning bar instead of raising an error.
    ShowMessage(std::string("Cannot start the player ") + player_ + ": " + error->message + ". Install MorvaleSaver again.");
    g_error_free(error);
  }
  g_strfreev(env);
}

namespace {

// Matches the order in which the constructor appends pages: Picture 0, Show 1, Problems 2; any
// other name gives 0.
int PageNumber(const std::string& name) { return name == "Show" ? 1 : name == "Problems" ? 2 : 0; }

}  // namespace

void StudioWindow::ShowPage(const std::string& name) { gtk_notebook_set_current_page(GTK_NOTEBOOK(notebook_), PageNumber(name)); }

GtkWidget* StudioWindow::Page(const std::string& name) const {
  return gtk_notebook_get_nth_page(GTK_NOTEBOOK(notebook_), PageNumber(name));
}

// ---- closing ----

gboolean StudioWindow::OnDelete(GtkWidget*, GdkEvent*, gpointer self) {
  // TRUE keeps GTK from destroying the window; Closing hides it only if the logic agrees to close.
  static_cast<StudioWindow*>(self)->Closing();
  return TRUE;
}

// A false return from Close, for example after Cancel in the save question, keeps the window open;
// with no Studio attached the window closes at once.
void StudioWindow::Closing() {
  if (studio_ && !studio_->Close()) return;
  RememberSize();
  gtk_widget_hide(window_);
  if (OnClosed) OnClosed();
}

// Errors while creating the directory or writing the file are swallowed, so a failed write never
// stops the window from closing.
void StudioWindow::RememberSize() {
  int w = 0, h = 0;
  gtk_window_get_size(GTK_WINDOW(window_), &w, &h);
  try {
    // The settings file's directory may not exist on a first run, so it is created before writing.
    MakeDirectories(fs::path(settingsFile_).parent_path().string());
    IniFile settings(settingsFile_);
    settings.WriteInteger("Window", "Width", w);
    settings.WriteInteger("Window", "Height", h);
  } catch (const std::exception&) {
    // The next start opens at the default size.
  }
}

}  // namespace morvale
