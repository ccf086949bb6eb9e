#pragma once
// MorvaleStudio.exe's window: menus with their keys, the strip of pictures (a list view with
// thumbnails), the preview pane, the selected pictures' settings, the show's settings and the
// problems on tabs, a message bar, the build's progress with Cancel. Like the GTK window it
// only shows what studio::Studio tells it and passes the person's actions on.
#include "backends/win32/Win32.h"

#include <commctrl.h>
#include <shellapi.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "backends/win32/Win32BitmapWindow.h"
#include "studio/Studio.h"
#include "studio/StudioView.h"

namespace morvale {

class Win32StudioWindow final : public studio::StudioView {
 public:
  // player: the bare player Play starts; settingsFile: where the window's size is kept.
  Win32StudioWindow(std::string player, std::string settingsFile);
  ~Win32StudioWindow() override;
  Win32StudioWindow(const Win32StudioWindow&) = delete;
  Win32StudioWindow& operator=(const Win32StudioWindow&) = delete;

  // Connects the window's controls to the logic; before it, they do nothing.
  void Attach(studio::Studio& studio);
  void Show(int how);
  HWND Handle() const { return hwnd_; }
  // The program's keys and moving between controls, before a message is dispatched; true:
  // handled.
  bool PreTranslate(MSG& msg);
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
  Window& PreviewWindow() override { return *preview_; }
  void StartPlayer(const std::string& testRunDirectory) override;

 private:
  // A control of the Picture or Show page bound to a setting: it shows get() (nothing: the
  // selected pictures differ) and passes the person's value to set().
  struct Binding {
    enum Kind { Text, Number, Choice, Check, Colour, File } kind = Text;
    std::string key;  // the source key pattern ("File#Caption") or "Section/Key"
    HWND control = nullptr;
    std::vector<std::string> values;  // Choice: the value of each item; File: {""} clears
    bool picture = false;             // File: a picture is chosen (else a sound, or any file)
    bool anyFile = false;
    std::function<std::optional<std::string>()> get;
    std::function<void(const std::string&)> set;
  };
  enum Page { kPicturePage, kShowPage, kFilesPage, kMusicPage, kProblemsPage, kPages };

  static LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  static LRESULT CALLBACK PageProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);

  // Building the window (Win32StudioWindow.cpp) and its pages (StudioSettingsPages.cpp).
  void BuildMenus();
  void BuildStrip();
  void BuildPages();
  HWND BuildPicturePage();
  HWND BuildShowPage();
  HWND BuildFilesPage();
  HWND BuildMusicStylesPage();
  HWND BuildProblemsPage();
  HWND NewPage();
  HWND Control(HWND parent, const wchar_t* className, const std::wstring& text, DWORD style, int x, int y, int w,
               int h, int id = 0);
  HWND Label(HWND page, int row, const wchar_t* text);
  int Bind(Binding binding);
  // A bound control on a page's row (x, width in pixels already scaled); the control made.
  HWND NumberField(HWND page, int row, int left, int width, Binding b, int low, int high, HWND* spin = nullptr);
  HWND ChoiceField(HWND page, int row, int left, int width, Binding b,
                   const std::vector<std::pair<std::string, std::wstring>>& items);
  HWND CheckField(HWND page, int row, int left, int width, const wchar_t* text, Binding b);
  HWND TextField(HWND page, int row, int left, int width, Binding b);
  int RowTop(int row) const;
  Binding PictureBinding(Binding::Kind kind, const char* pattern, const std::string& byDefault = "");
  Binding ShowBinding(Binding::Kind kind, const char* section, const char* key, const std::string& byDefault);
  void RefreshBinding(const Binding& b);
  // The person changed the control with this id: its value passes to the logic.
  void Commit(int id);
  std::string ControlValue(const Binding& b) const;
  int Scaled(int pixels) const { return MulDiv(pixels, dpi_, 96); }
  void Layout();
  void ShowPage(int page);

  void Command(int id);
  void Notify(NMHDR* header);
  void SelectionChanged();
  void FinishDrag(POINT screenPoint);
  void FilesDropped(HDROP drop);
  void ChooseFilesToAdd(bool folder);
  void OpenProject();
  void Install();
  void Closing();
  void RememberSize();
  void DrawColourButton(const DRAWITEMSTRUCT& item);
  // The Music and Styles page (StudioMusicStylesPage.cpp): the music list and its buttons, the
  // styles drawn at random as a list of check boxes.
  void RefreshMusicAndStyles();
  // The two lists share the page's width and the styles list takes its height.
  void LayoutMusicStylesPage(int width, int height);
  void MusicAndStylesCommand(int id);
  void StyleTicked(const NMLISTVIEW& change);
  std::optional<std::size_t> SelectedMusic() const;
  // Music files added at the end of the list, the last one selected.
  void AddMusicFiles(const std::vector<std::string>& paths);

  // The test hook (StudioTestHook.cpp): a command sent by WM_COPYDATA, done as the person's
  // action would be, and its answer.
  std::string TestCommand(const std::string& command);

  studio::Studio* studio_ = nullptr;
  std::string player_, settingsFile_;
  HWND hwnd_ = nullptr;
  HMENU menu_ = nullptr, editMenu_ = nullptr;
  HACCEL accelerators_ = nullptr;
  HFONT font_ = nullptr;
  int dpi_ = 96;
  HWND messageBar_ = nullptr, messageClose_ = nullptr;
  HWND strip_ = nullptr;
  HIMAGELIST thumbnails_ = nullptr;
  HWND tabs_ = nullptr;
  HWND pages_[kPages] = {};
  HWND problems_ = nullptr;
  HWND musicList_ = nullptr, styleList_ = nullptr, musicLabel_ = nullptr, stylesLabel_ = nullptr;
  std::vector<HWND> captionXY_;            // shown only while the captions stand at X, Y
  HWND progressBar_ = nullptr, progressText_ = nullptr, progressCancel_ = nullptr;
  HBRUSH messageBrush_ = nullptr;
  std::unique_ptr<Win32BitmapWindow> preview_;  // a child window, drawn as the show's window is

  std::vector<studio::PictureRow> rows_;
  std::vector<std::wstring> rowText_;      // name and detail of each row, as the list shows them
  std::vector<int> rowImage_;              // each row's image in thumbnails_ (0: the placeholder)
  std::vector<studio::Problem> problemList_;
  std::vector<Binding> bindings_;
  std::map<HWND, int> bindingOfSpin_;      // an up-down control: the binding of its buddy
  std::vector<HWND> needSelection_;        // the Picture page's controls
  std::vector<int> needSelectionMenu_, needPicturesMenu_, idleOnlyMenu_;
  std::string message_;
  bool building_ = false;
  bool haveSelection_ = false;
  int refreshing_ = 0;       // the controls are being set from the logic: their changes are not edits
  bool settingSelection_ = false;
  bool selectionPending_ = false;
  bool dragging_ = false;
  int page_ = kPicturePage;
};

}  // namespace morvale
