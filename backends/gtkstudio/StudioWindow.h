#pragma once
// The Studio's GTK 3 window: menus and keys, the strip of thumbnails, the preview pane, the
// selected pictures' settings, the show's settings, the problems, a message bar and the build's
// progress. It only shows what studio::Studio tells it and passes the person's actions on.
#include <gtk/gtk.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "backends/gtkstudio/PaneWindow.h"
#include "studio/Studio.h"
#include "studio/StudioView.h"

namespace morvale {

class StudioWindow final : public studio::StudioView {
 public:
  // player: the bare player Play starts; settingsFile: where the window's size is kept.
  StudioWindow(std::string player, std::string settingsFile);
  ~StudioWindow() override;
  StudioWindow(const StudioWindow&) = delete;
  StudioWindow& operator=(const StudioWindow&) = delete;

  // Connects the window's controls to the logic; before it, they do nothing.
  void Attach(studio::Studio& studio);
  GtkWindow* Toplevel() const { return GTK_WINDOW(window_); }
  // Called once the person closed the window and the logic let it go.
  std::function<void()> OnClosed;

  // StudioView
  void SetTitle(const std::string& title) override;
  void SetPictures(const std::vector<studio::PictureRow>& rows) override;
  void SetThumbnail(std::size_t index, const Bitmap& thumbnail) override;
  void SetSelection(const std::vector<std::size_t>& selected) override;
  void RefreshSettings() override;
  void SetCommands(const studio::CommandState& state) override;
  void SetProblems(const std::vector<studio::Problem>& problems) override;
  void ShowMessage(const std::string& text) override;
  void SetBuildProgress(std::optional<double> fraction, const std::string& text) override;
  studio::SaveQuestion AskToSaveChanges(const std::string& projectName) override;
  std::optional<std::string> ChooseProjectPath() override;
  Window& PreviewWindow() override { return preview_; }
  void StartPlayer(const std::string& testRunDirectory) override;

  // For the tests: the notebook's pages by name ("Picture", "Show", "Problems"), the page's
  // widget, the strip of pictures (which takes drops) and the message bar's text.
  void ShowPage(const std::string& name);
  GtkWidget* Page(const std::string& name) const;
  GtkWidget* Strip() const { return strip_; }
  std::string MessageText() const { return gtk_widget_get_visible(infoBar_) ? gtk_label_get_text(GTK_LABEL(infoLabel_)) : ""; }

 private:
  struct PictureControl;
  GtkWidget* BuildMenus();
  GtkWidget* BuildStrip();
  GtkWidget* BuildPicturePage();
  GtkWidget* BuildShowPage();
  GtkWidget* BuildProblemsPage();
  GtkWidget* MenuItem(GtkWidget* menu, const char* label, const char* accel, void (*fn)(StudioWindow&));
  // A button that runs fn once the logic is attached.
  GtkWidget* CommandButton(const char* label, void (*fn)(StudioWindow&));
  // The Show page's music list and the styles drawn at random (StudioShowPage.cpp).
  GtkWidget* BuildMusic();
  GtkWidget* BuildStyles();
  std::optional<std::size_t> SelectedMusic() const;
  void SelectMusic(std::size_t index);
  void ChooseMusicToAdd();
  // A label and its control in a row of a settings page; the label is returned.
  GtkWidget* AddRow(GtkGrid* grid, int row, const char* label, GtkWidget* control);
  // The pictures' settings from the controls, as the person changes them.
  void SetPicture(const std::string& pattern, const std::string& value);
  void ChooseFilesToAdd(bool folders);
  // The files (or folders) the person picks in a chooser; none when cancelled.
  std::vector<std::string> ChooseFiles(const char* title, GtkFileChooserAction action, GtkFileFilter* filter);
  void OpenProject();
  void SelectionChanged();
  void Closing();
  void RememberSize();

  static void OnSelectionChanged(GtkTreeSelection*, gpointer self);
  static void OnDragReceived(GtkWidget*, GdkDragContext*, int x, int y, GtkSelectionData*, guint info, guint time,
                             gpointer self);
  static gboolean OnDelete(GtkWidget*, GdkEvent*, gpointer self);
  static gboolean OnStripKey(GtkWidget*, GdkEventKey*, gpointer self);

  studio::Studio* studio_ = nullptr;
  std::string player_, settingsFile_;
  GtkWidget* window_;
  GtkWidget* infoBar_ = nullptr;
  GtkWidget* infoLabel_ = nullptr;
  GtkListStore* store_ = nullptr;
  GtkWidget* strip_ = nullptr;
  GtkWidget* notebook_ = nullptr;
  GtkWidget* problemsList_ = nullptr;
  GtkWidget* problemsLabel_ = nullptr;
  GtkWidget* progressBox_ = nullptr;
  GtkWidget* progressBar_ = nullptr;
  GtkWidget* undoItem_ = nullptr;
  GtkWidget* redoItem_ = nullptr;
  GtkWidget* captionXY_ = nullptr;  // the caption's X and Y, shown for position 6 only
  GtkListStore* musicStore_ = nullptr;
  GtkWidget* musicList_ = nullptr;
  GtkListStore* stylesStore_ = nullptr;
  std::vector<GtkWidget*> needSelection_, needPictures_, idleOnly_;
  GdkPixbuf* placeholder_ = nullptr;
  PaneWindow preview_;
  // The controls of the Picture and Show pages, refreshed from the logic.
  std::vector<std::function<void()>> refreshers_;
  int refreshing_ = 0;  // the controls are being set from the logic: their changes are not edits
  bool selecting_ = false;
};

}  // namespace morvale
