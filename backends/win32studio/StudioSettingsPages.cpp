// The tabs of the Studio's window: the selected pictures' settings (Picture), the show's (Show,
// Files and Exits) and the problems the checks found (Problems), each control bound to its key.
#include "backends/win32studio/Win32StudioWindow.h"

#include <algorithm>

#include "platform/IniFile.h"
#include "backends/win32/WideText.h"
#include "backends/win32/WindowClass.h"
#include "backends/win32studio/FileDialogs.h"
#include "backends/win32studio/StudioCommands.h"
#include "stage/StyleCatalogue.h"

namespace morvale {

using namespace studio_command;

namespace {

// The window class shared by all pages. NewPage asks for it to be registered each time it makes a
// page.
constexpr wchar_t kPageClass[] = L"MorvaleStudioPage";
// The pages' grid: a column of labels, then the controls, a row each.
constexpr int kMargin = 10, kLabelWidth = 190, kRowHeight = 30, kFieldHeight = 24;

// Reads a colour or check value stored as text. Text that does not parse gives otherwise.
std::int32_t ColourValue(const std::string& text, std::int32_t otherwise) {
  return ParseProfileInteger(text).value_or(otherwise);
}

}  // namespace

// Pages pass what their controls report on to the window.
LRESULT CALLBACK Win32StudioWindow::PageProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  // Controls send their notifications to their parent, which is the page. These four messages are
  // forwarded to the top-level window, so one window procedure handles every page's controls.
  switch (message) {
    case WM_COMMAND:
    case WM_NOTIFY:
    case WM_VSCROLL:
    case WM_DRAWITEM:
      return SendMessageW(GetAncestor(hwnd, GA_ROOT), message, wParam, lParam);
    default:
      return DefWindowProcW(hwnd, message, wParam, lParam);
  }
}

HWND Win32StudioWindow::NewPage() {
  // COLOR_BTNFACE + 1 is the system-colour form of the background brush that the class expects.
  RegisterWindowClass(kPageClass, PageProc, true, reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1));
  // WS_EX_CONTROLPARENT lets Tab and the arrow keys reach into the page's controls from the main
  // window. The page is created without WS_VISIBLE and at a token size.
  return CreateWindowExW(WS_EX_CONTROLPARENT, kPageClass, L"", WS_CHILD | WS_CLIPSIBLINGS, 0, 0, 10, 10, hwnd_, nullptr,
                         GetModuleHandleW(nullptr), nullptr);
}

HWND Win32StudioWindow::Label(HWND page, int row, const wchar_t* text) {
  // Labels sit in the left column, at the top of their row.
  return Control(page, L"STATIC", text, SS_LEFT | SS_CENTERIMAGE, Scaled(kMargin), Scaled(kMargin + row * kRowHeight),
                 Scaled(kLabelWidth), Scaled(kFieldHeight));
}

// The control id is kFirstBinding plus the binding's index in bindings_, which is how Commit and
// DrawColourButton map an id back to its binding. Example: the third binding gets id 1002.
int Win32StudioWindow::Bind(Binding binding) {
  bindings_.push_back(std::move(binding));
  return kFirstBinding + int(bindings_.size()) - 1;
}

// Binds a key of the selected pictures. get gives nothing when no picture is selected, shows
// byDefault when the studio gives an empty value, and passes on nothing from PictureValue
// unchanged.
Win32StudioWindow::Binding Win32StudioWindow::PictureBinding(Binding::Kind kind, const char* pattern,
                                                             const std::string& byDefault) {
  Binding b;
  b.kind = kind;
  b.key = pattern;
  // pattern is kept as a raw pointer, so the string it points at must outlive the binding.
  b.get = [this, pattern, byDefault]() -> std::optional<std::string> {
    if (!studio_ || studio_->Selection().empty()) return std::nullopt;
    std::optional<std::string> v = studio_->PictureValue(pattern);
    if (v && v->empty()) v = byDefault;
    return v;
  };
  b.set = [this, pattern](const std::string& v) { studio_->SetPictureValue(pattern, v); };
  return b;
}

// Binds one show-wide key. An empty stored value shows byDefault, and the recorded key is
// section/key, such as Music/PlayMusicLoop.
Win32StudioWindow::Binding Win32StudioWindow::ShowBinding(Binding::Kind kind, const char* section, const char* key,
                                                          const std::string& byDefault) {
  Binding b;
  b.kind = kind;
  b.key = std::string(section) + "/" + key;
  b.get = [this, section, key, byDefault]() -> std::optional<std::string> {
    if (!studio_) return std::nullopt;
    const std::string v = studio_->ShowValue(section, key);
    return v.empty() ? byDefault : v;
  };
  b.set = [this, section, key](const std::string& v) { studio_->SetShowValue(section, key, v); };
  return b;
}

// The tab control sits on the main window. The pages are built in the same order as the tab names,
// so a tab's index is its page's index.
void Win32StudioWindow::BuildPages() {
  // Tabs of one width, room for "Problems (1000)": a label that grows is not cut.
  tabs_ = Control(hwnd_, WC_TABCONTROLW, L"", WS_CLIPSIBLINGS | WS_TABSTOP | TCS_FIXEDWIDTH, 0, 0, 10, 10, kTabs);
  SendMessageW(tabs_, TCM_SETITEMSIZE, 0, MAKELPARAM(Scaled(120), Scaled(22)));
  const wchar_t* names[kPages] = {L"Picture", L"Show", L"Files and Exits", L"Music and Styles", L"Problems"};
  for (int i = 0; i < kPages; ++i) {
    TCITEMW item{};
    item.mask = TCIF_TEXT;
    item.pszText = const_cast<wchar_t*>(names[i]);
    SendMessageW(tabs_, TCM_INSERTITEMW, WPARAM(i), reinterpret_cast<LPARAM>(&item));
  }
  pages_[kPicturePage] = BuildPicturePage();
  pages_[kShowPage] = BuildShowPage();
  pages_[kFilesPage] = BuildFilesPage();
  pages_[kMusicPage] = BuildMusicStylesPage();
  pages_[kProblemsPage] = BuildProblemsPage();
  // The Picture page is shown first.
  ShowPage(kPicturePage);
}

// Example at 100% scale: row 2 starts at 10 + 2 * 30 = 70 pixels.
int Win32StudioWindow::RowTop(int row) const { return Scaled(kMargin + row * kRowHeight); }

// The edit gets the binding's id. The up-down beside it is linked to the same binding in
// bindingOfSpin_, which stores the binding's index, not its id. UDS_SETBUDDYINT makes the arrows
// write the number into the edit, within low to high. spin, when given, receives the up-down.
HWND Win32StudioWindow::NumberField(HWND page, int row, int left, int width, Binding b, int low, int high, HWND* spin) {
  const int id = Bind(std::move(b));
  HWND edit = Control(page, L"EDIT", L"", WS_BORDER | WS_TABSTOP | ES_NUMBER | ES_AUTOHSCROLL, left, RowTop(row), width,
                      Scaled(kFieldHeight), id);
  bindings_.back().control = edit;
  // Created at 0 by 0: UDS_ALIGNRIGHT places the arrows against the edit once the edit becomes its
  // buddy.
  HWND updown =
      Control(page, UPDOWN_CLASSW, L"", UDS_SETBUDDYINT | UDS_ALIGNRIGHT | UDS_ARROWKEYS | UDS_NOTHOUSANDS, 0, 0, 0, 0);
  SendMessageW(updown, UDM_SETBUDDY, WPARAM(edit), 0);
  SendMessageW(updown, UDM_SETRANGE32, WPARAM(low), LPARAM(high));
  bindingOfSpin_[updown] = id - kFirstBinding;
  if (spin) *spin = updown;
  return edit;
}

HWND Win32StudioWindow::ChoiceField(HWND page, int row, int left, int width, Binding b,
                                    const std::vector<std::pair<std::string, std::wstring>>& items) {
  // values holds each item's stored value in the same order as the combo's rows, so a row index
  // maps to a value and back.
  for (const auto& item : items) b.values.push_back(item.first);
  const int id = Bind(std::move(b));
  // The height of 300 sets how far the list drops open, not the size of the closed box.
  HWND combo = Control(page, WC_COMBOBOXW, L"", CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, left, RowTop(row), width,
                       Scaled(300), id);
  for (const auto& item : items) SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item.second.c_str()));
  return bindings_.back().control = combo;
}

HWND Win32StudioWindow::CheckField(HWND page, int row, int left, int width, const wchar_t* text, Binding b) {
  const int id = Bind(std::move(b));
  // BS_3STATE does not tick itself on a click, so the box can show a mixed state and ControlValue
  // works out the new value.
  return bindings_.back().control =
             Control(page, L"BUTTON", text, BS_3STATE | WS_TABSTOP, left, RowTop(row), width, Scaled(kFieldHeight), id);
}

HWND Win32StudioWindow::TextField(HWND page, int row, int left, int width, Binding b) {
  const int id = Bind(std::move(b));
  return bindings_.back().control = Control(page, L"EDIT", L"", WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, left, RowTop(row),
                                            width, Scaled(kFieldHeight), id);
}

// Every control on this page, labels included, is also recorded in needSelection_ through keep.
HWND Win32StudioWindow::BuildPicturePage() {
  HWND page = NewPage();
  const int x = Scaled(kMargin + kLabelWidth), h = Scaled(kFieldHeight);
  const auto y = [&](int row) { return RowTop(row); };
  const auto keep = [&](HWND control) {
    needSelection_.push_back(control);
    return control;
  };
  // number keeps both the edit and its up-down, and returns the up-down.
  const auto number = [&](int row, int left, int width, Binding b, int low, int high) {
    HWND spin = nullptr;
    keep(NumberField(page, row, left, width, std::move(b), low, high, &spin));
    return keep(spin);
  };
  const auto choice = [&](int row, Binding b, const std::vector<std::pair<std::string, std::wstring>>& items,
                          int width = 330) { keep(ChoiceField(page, row, x, Scaled(width), std::move(b), items)); };
  const auto check = [&](int row, int left, int width, const wchar_t* text, Binding b) {
    keep(CheckField(page, row, left, width, text, std::move(b)));
  };
  const auto text = [&](int row, int left, int width, Binding b) { keep(TextField(page, row, left, width, std::move(b))); };

  int row = 0;
  keep(Label(page, row, L"&Stays for (seconds)"));
  // How long the picture stays, from 1 to 86400 seconds.
  number(row++, x, Scaled(90), PictureBinding(Binding::Number, studio::kSceneDuration), 1, 86400);
  keep(Label(page, row, L"&Fitting"));
  choice(row++, PictureBinding(Binding::Choice, studio::kFitting),
         {{"3", L"Fitted to the screen, shape kept"}, {"2", L"Stretched over the screen"}, {"1", L"Own size, centred"}});
  keep(Label(page, row, L"C&omes in with"));
  std::vector<std::pair<std::string, std::wstring>> styles = {{"-1", L"Random (from the allowed styles)"},
                                                              {"-2", L"None: at once"}};
  // The items -1 (random) and -2 (none) come first, then one item per catalogue style by number.
  for (int s = 0; s < kStyleCount; ++s) styles.push_back({std::to_string(s), std::to_wstring(s) + L"  " + ToWide(StyleAt(s).name)});
  choice(row++, PictureBinding(Binding::Choice, studio::kTransition), styles);
  keep(Label(page, row, L"Transition s&peed (all pictures)"));
  // The speed is a show value even though it sits on the Picture page, so it applies to every
  // picture.
  number(row++, x, Scaled(90), ShowBinding(Binding::Number, "Transition", "TransitionStep", "2"), 1, 100);

  check(row, x, Scaled(140), L"Show &caption", PictureBinding(Binding::Check, "File#ShowCaption"));
  check(row++, x + Scaled(150), Scaled(120), L"Sha&dow", PictureBinding(Binding::Check, "File#CaptionShadow"));
  keep(Label(page, row, L"Caption &text"));
  text(row++, x, Scaled(330), PictureBinding(Binding::Text, "File#Caption"));
  keep(Label(page, row, L"Caption posi&tion"));
  choice(row, PictureBinding(Binding::Choice, "File#CaptionPosition"),
         {{"0", L"Top left"}, {"1", L"Top centre"}, {"2", L"Top right"}, {"3", L"Bottom left"},
          {"4", L"Bottom centre"}, {"5", L"Bottom right"}, {"6", L"At X, Y"}},
         170);
  // X and Y only where the caption stands at them (pixels from the screen's left and top).
  for (int i = 0; i < 2; ++i) {
    const int left = x + Scaled(176 + i * 120);
    // For X and then Y, the label, the up-down returned by number and the edit (the last binding's
    // control) all go into captionXY_, which RefreshSettings shows or hides together.
    captionXY_.push_back(keep(Control(page, L"STATIC", i == 0 ? L"&X" : L"&Y", SS_RIGHT | SS_CENTERIMAGE, left, y(row),
                                      Scaled(18), h)));
    captionXY_.push_back(number(row, left + Scaled(22), Scaled(90),
                                PictureBinding(Binding::Number, i == 0 ? "File#CaptionX" : "File#CaptionY"), 0, 32767));
    captionXY_.push_back(bindings_.back().control);
  }
  ++row;

  // The font by name, as the source keeps it: a chooser would show fonts the machine lacks as
  // none at all.
  keep(Label(page, row, L"Caption fo&nt"));
  text(row, x, Scaled(150), PictureBinding(Binding::Text, "File#CaptionFontName"));
  number(row, x + Scaled(156), Scaled(56), PictureBinding(Binding::Number, "File#CaptionFontSize"), 1, 200);
  check(row, x + Scaled(220), Scaled(60), L"&Bold", PictureBinding(Binding::Check, "File#FfsBold"));
  check(row, x + Scaled(282), Scaled(60), L"&Italic", PictureBinding(Binding::Check, "File#FfsItalic"));
  {
    // 16777215 is 0xFFFFFF, which is white in the 0x00BBGGRR form.
    const int id = Bind(PictureBinding(Binding::Colour, "File#FontColor", "16777215"));
    bindings_.back().control =
        keep(Control(page, L"BUTTON", L"Caption colour", BS_OWNERDRAW | WS_TABSTOP, x + Scaled(346), y(row), Scaled(60), h, id));
  }
  ++row;
  keep(Label(page, row, L"Sou&nd"));
  text(row, x, Scaled(250), PictureBinding(Binding::Text, studio::kSound));
  // The sound's name is shown read-only, and it changes only through the two buttons after it.
  SendMessageW(bindings_.back().control, EM_SETREADONLY, TRUE, 0);
  {
    // A File binding with no values opens a file chooser in Commit. The No Sound binding has a
    // value, so Commit stores an empty value with no dialog.
    const int id = Bind(PictureBinding(Binding::File, studio::kSound));
    bindings_.back().control = keep(Control(page, L"BUTTON", L"Choose…", BS_PUSHBUTTON | WS_TABSTOP, x + Scaled(256),
                                            y(row), Scaled(76), h, id));
    Binding none = PictureBinding(Binding::File, studio::kSound);
    none.values = {""};  // this button takes the sound out
    const int noneId = Bind(std::move(none));
    bindings_.back().control = keep(Control(page, L"BUTTON", L"No Sound", BS_PUSHBUTTON | WS_TABSTOP, x + Scaled(336),
                                            y(row), Scaled(76), h, noneId));
  }
  return page;
}

HWND Win32StudioWindow::BuildShowPage() {
  HWND page = NewPage();
  const int x = Scaled(kMargin + kLabelWidth), h = Scaled(kFieldHeight);
  // The same grid as RowTop.
  const auto y = [&](int row) { return Scaled(kMargin + row * kRowHeight); };
  const auto text = [&](int row, const wchar_t* label, const char* key) {
    Label(page, row, label);
    // Text fields of the CustomizeSettingDlg section, empty by default.
    TextField(page, row, x, Scaled(330), ShowBinding(Binding::Text, "CustomizeSettingDlg", key, ""));
  };
  int row = 0;
  text(row++, L"Screen saver &name", "ScreensaverName");
  text(row++, L"&Author", "Author");
  text(row++, L"&Company", "Company");
  text(row++, L"&Web site", "website");
  {
    const int id = Bind(ShowBinding(Binding::Check, "Picture", "ShowImageRandomly", "1"));
    bindings_.back().control = Control(page, L"BUTTON", L"Pictures in &random order (else in turn)",
                                       BS_3STATE | WS_TABSTOP, x, y(row++), Scaled(330), h, id);
  }
  Label(page, row, L"&Background colour");
  {
    const int id = Bind(ShowBinding(Binding::Colour, "Background", "BackgroundColor", "0"));
    bindings_.back().control =
        Control(page, L"BUTTON", L"Background colour", BS_OWNERDRAW | WS_TABSTOP, x, y(row++), Scaled(60), h, id);
  }
  Label(page, row, L"Background picture &laid out");
  // The layout is stored as 1 or 2 and shows 1 when it is unset.
  ChoiceField(page, row++, x, Scaled(330), ShowBinding(Binding::Choice, "Background", "BackgroundImageMode", "1"),
              {{"1", L"Tiled from the top left corner"}, {"2", L"Stretched over the screen"}});
  Label(page, row, L"Splash s&tays (seconds)");
  // The range starts at 0, so a splash may stay no time at all.
  NumberField(page, row, x, Scaled(80), ShowBinding(Binding::Number, "Splash", "SplashInterval", "3"), 0, 86400);
  CheckField(page, row, x + Scaled(90), Scaled(90), L"Fades in", ShowBinding(Binding::Check, "Splash", "SplashFadeOut", "1"));
  CheckField(page, row++, x + Scaled(185), Scaled(150), L"Fitted to the screen",
             ShowBinding(Binding::Check, "Splash", "SplashFullScreen", "1"));
  Label(page, row, L"Banner lin&k");
  TextField(page, row, x, Scaled(200), ShowBinding(Binding::Text, "CustomizeSettingDlg", "BannerLink", ""));
  CheckField(page, row++, x + Scaled(210), Scaled(140), L"Opened by a click",
             ShowBinding(Binding::Check, "CustomizeSettingDlg", "UsingBannerLink", "1"));
  return page;
}

// The show's files (each chosen or cleared; a picture the show cannot show is refused with the
// reason in the message bar), whether the screen is cleared before each picture, and what ends
// the show.
HWND Win32StudioWindow::BuildFilesPage() {
  HWND page = NewPage();
  const int x = Scaled(kMargin + kLabelWidth), h = Scaled(kFieldHeight);
  const auto y = [&](int row) { return Scaled(kMargin + row * kRowHeight); };
  // The five show files, one row each, with their labels in the same order.
  const studio::ShowFileKey* files[] = {&studio::kBackgroundImage, &studio::kSplashImage, &studio::kBannerFile,
                                        &studio::kReadmeFile, &studio::kPreviewImage};
  const wchar_t* labels[] = {L"Background &picture", L"&Splash picture", L"&Banner", L"&Readme (text)",
                             L"Pre&view picture"};
  for (int row = 0; row < 5; ++row) {
    const studio::ShowFileKey* file = files[row];
    Label(page, row, labels[row]);
    Binding shown;
    shown.kind = Binding::Text;
    shown.key = std::string(file->section) + "/" + file->key;
    // The edit shows the file as the studio gives it, and set stores a new one through
    // SetShowFile.
    shown.get = [this, file]() -> std::optional<std::string> {
      if (!studio_) return std::nullopt;
      return studio_->ShowFile(*file);
    };
    shown.set = [this, file](const std::string& v) { studio_->SetShowFile(*file, v); };
    // choose and clear are copied from shown before it is moved, so all three share get, set and
    // the key.
    Binding choose = shown, clear = shown;
    const int shownId = Bind(std::move(shown));
    bindings_.back().control = Control(page, L"EDIT", L"", WS_BORDER | ES_AUTOHSCROLL | ES_READONLY, x, y(row),
                                       Scaled(250), h, shownId);
    choose.kind = clear.kind = Binding::File;
    choose.picture = file->picture;
    // A file that is not a picture opens with the text-files filter rather than the sound one.
    choose.anyFile = !file->picture;
    // Having a value marks this as the Clear button, so Commit stores an empty value without a
    // dialog.
    clear.values = {""};
    const int chooseId = Bind(std::move(choose));
    bindings_.back().control = Control(page, L"BUTTON", L"Choose…", BS_PUSHBUTTON | WS_TABSTOP, x + Scaled(256), y(row),
                                       Scaled(76), h, chooseId);
    const int clearId = Bind(std::move(clear));
    bindings_.back().control = Control(page, L"BUTTON", L"Clear", BS_PUSHBUTTON | WS_TABSTOP, x + Scaled(336), y(row),
                                       Scaled(76), h, clearId);
  }
  const struct {
    const wchar_t* text;
    const char* section;
    const char* key;
    const char* byDefault;
  } checks[] = {
      {L"&Clear the screen before each picture", "Picture", "ClearOldImage", "0"},
      {L"Moving the &mouse ends the show", "ExitOption", "ExitOnMouseMove", "1"},
      {L"A c&lick ends the show", "ExitOption", "ExitOnMouseClick", "1"},
      {L"Any &key ends the show (Esc always does)", "ExitOption", "ExitOnKeyPress", "1"},
  };
  // The check boxes continue below the five file rows.
  int row = 5;
  for (const auto& c : checks) {
    const int id = Bind(ShowBinding(Binding::Check, c.section, c.key, c.byDefault));
    bindings_.back().control = Control(page, L"BUTTON", c.text, BS_3STATE | WS_TABSTOP, x,
                                       y(row++), Scaled(330), h, id);
  }
  return page;
}

HWND Win32StudioWindow::BuildProblemsPage() {
  HWND page = NewPage();
  problems_ = Control(page, L"LISTBOX", L"", WS_BORDER | WS_VSCROLL | WS_HSCROLL | WS_TABSTOP | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT,
                      Scaled(kMargin), Scaled(kMargin), Scaled(600), Scaled(240), kProblems);
  // Lets long messages scroll sideways, across 2000 scaled pixels.
  SendMessageW(problems_, LB_SETHORIZONTALEXTENT, WPARAM(Scaled(2000)), 0);
  return page;
}

void Win32StudioWindow::SetProblems(const std::vector<studio::Problem>& problems) {
  // A copy of the problems is kept beside the list box.
  problemList_ = problems;
  SendMessageW(problems_, WM_SETREDRAW, FALSE, 0);
  SendMessageW(problems_, LB_RESETCONTENT, 0, 0);
  for (const studio::Problem& p : problems) {
    // Picture numbers are 0-based in the problem and shown 1-based. A negative number means the
    // problem concerns the show as a whole.
    const std::string where = p.picture >= 0 ? "Picture " + std::to_string(p.picture + 1) + ": " : "";
    const std::wstring line = ToWide((p.error ? "Error: " : "Warning: ") + where + p.text);
    SendMessageW(problems_, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line.c_str()));
  }
  // An empty list shows one line saying so, rather than nothing.
  if (problems.empty())
    SendMessageW(problems_, LB_ADDSTRING, 0,
                 reinterpret_cast<LPARAM>(L"No problems: the screen saver can be built (Show, Build Screen Saver)."));
  SendMessageW(problems_, WM_SETREDRAW, TRUE, 0);
  InvalidateRect(problems_, nullptr, TRUE);
  // The tab label counts the problems, such as Problems (3), and the fixed-width tabs leave room
  // for it.
  const std::wstring label = problems.empty() ? L"Problems" : L"Problems (" + std::to_wstring(problems.size()) + L")";
  TCITEMW item{};
  item.mask = TCIF_TEXT;
  item.pszText = const_cast<wchar_t*>(label.c_str());
  SendMessageW(tabs_, TCM_SETITEMW, WPARAM(kProblemsPage), reinterpret_cast<LPARAM>(&item));
}

// ---- the controls and the logic ----

void Win32StudioWindow::RefreshBinding(const Binding& b) {
  // get gives nothing when there is no value to show. Each kind shows that its own way: an empty
  // field, no choice, a mixed box or a hatched colour.
  const std::optional<std::string> value = b.get();
  switch (b.kind) {
    case Binding::Text:
    case Binding::Number:
      SetWindowTextW(b.control, value ? ToWide(*value).c_str() : L"");
      break;
    case Binding::Choice: {
      const auto at = value ? std::find(b.values.begin(), b.values.end(), *value) : b.values.end();
      // A value that is not among the items, or no value at all, leaves the combo with no
      // selection (-1).
      SendMessageW(b.control, CB_SETCURSEL, at == b.values.end() ? WPARAM(-1) : WPARAM(at - b.values.begin()), 0);
      break;
    }
    case Binding::Check:
      SendMessageW(b.control, BM_SETCHECK,
                   !value ? BST_INDETERMINATE : ColourValue(*value, 0) != 0 ? BST_CHECKED : BST_UNCHECKED, 0);
      break;
    case Binding::Colour:
      // Colour buttons read their value and repaint in DrawColourButton.
      InvalidateRect(b.control, nullptr, FALSE);
      break;
    case Binding::File:
      break;
  }
}

void Win32StudioWindow::RefreshSettings() {
  // refreshing_ is a count, so a nested refresh such as the one from StyleTicked leaves it raised
  // until the outer refresh ends. StyleTicked ignores list changes while it is raised.
  ++refreshing_;
  for (const Binding& b : bindings_) RefreshBinding(b);
  const bool atXY = studio_ && studio_->CaptionAtXY();
  // SW_SHOWNA shows the X and Y controls without activating them.
  for (HWND control : captionXY_) ShowWindow(control, atXY ? SW_SHOWNA : SW_HIDE);
  RefreshMusicAndStyles();
  --refreshing_;
}

std::string Win32StudioWindow::ControlValue(const Binding& b) const {
  switch (b.kind) {
    case Binding::Text:
    case Binding::Number: {
      // The buffer is the text's length plus one for the terminator, then it is cut down to what
      // was copied.
      std::wstring text(std::size_t(GetWindowTextLengthW(b.control)) + 1, L'\0');
      text.resize(std::size_t(GetWindowTextW(b.control, text.data(), int(text.size()))));
      return ToUtf8(text);
    }
    case Binding::Choice: {
      const LRESULT at = SendMessageW(b.control, CB_GETCURSEL, 0, 0);
      // No selection, or a row beyond values, gives an empty value.
      return at >= 0 && std::size_t(at) < b.values.size() ? b.values[std::size_t(at)] : std::string();
    }
    case Binding::Check:
      // A click takes an unchecked or mixed box to checked, a checked one to unchecked.
      return SendMessageW(b.control, BM_GETCHECK, 0, 0) == BST_CHECKED ? "0" : "1";
    case Binding::Colour:
    case Binding::File:
      return {};
  }
  return {};
}

void Win32StudioWindow::Commit(int id) {
  // Ids outside the binding range belong to other controls and are ignored.
  if (!studio_ || id < kFirstBinding || std::size_t(id - kFirstBinding) >= bindings_.size()) return;
  const Binding& b = bindings_[std::size_t(id - kFirstBinding)];
  const std::optional<std::string> current = b.get();
  std::string value;
  if (b.kind == Binding::Colour) {
    // The chooser opens on the current colour, or on 0 when there is no value.
    const auto chosen = ChooseColour(hwnd_, ColourValue(current.value_or("0"), 0));
    if (!chosen) return;
    value = std::to_string(*chosen);
  } else if (b.kind == Binding::File) {
    // A file binding that has values is a Clear or No Sound button, so value stays empty.
    if (b.values.empty()) {
      // Picture bindings open the picture filter, anyFile bindings the text filter, and the rest
      // the sound filter.
      const auto chosen = ChooseFileToOpen(hwnd_, b.picture ? FileKind::Pictures : b.anyFile ? FileKind::Any : FileKind::Sound,
                                           b.picture ? L"Choose a Picture" : b.anyFile ? L"Choose a File" : L"Sound of the Picture");
      if (!chosen) return;
      value = *chosen;
    }
  } else {
    value = ControlValue(b);
    // A field left as it was shown, or emptied where the pictures differ, changes nothing.
    if ((current && value == *current) || (!current && value.empty())) return;
  }
  const std::function<void(const std::string&)> set = b.set;  // the edit may refresh the bindings
  set(value);
}

void Win32StudioWindow::DrawColourButton(const DRAWITEMSTRUCT& item) {
  const int id = int(item.CtlID);
  // Only controls with binding ids are drawn.
  if (id < kFirstBinding || std::size_t(id - kFirstBinding) >= bindings_.size()) return;
  const Binding& b = bindings_[std::size_t(id - kFirstBinding)];
  RECT r = item.rcItem;
  // The frame is drawn pushed while the button is held down.
  DrawFrameControl(item.hDC, &r, DFC_BUTTON, DFCS_BUTTONPUSH | ((item.itemState & ODS_SELECTED) ? DFCS_PUSHED : 0));
  // The swatch is inset 4 pixels inside the frame.
  InflateRect(&r, -4, -4);
  const std::optional<std::string> value = b.get();
  // A known value fills the swatch with its colour, top byte dropped. No value fills it with grey
  // diagonal hatching.
  HBRUSH brush = value ? CreateSolidBrush(COLORREF(ColourValue(*value, 0) & 0xFFFFFF))
                       : CreateHatchBrush(HS_BDIAGONAL, GetSysColor(COLOR_GRAYTEXT));
  FillRect(item.hDC, &r, brush);
  // The brush is made for each paint and deleted once it has been used.
  DeleteObject(brush);
  FrameRect(item.hDC, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  if (item.itemState & ODS_FOCUS) {
    // The focus rectangle is drawn 2 pixels outside the swatch.
    InflateRect(&r, 2, 2);
    DrawFocusRect(item.hDC, &r);
  }
}

}  // namespace morvale
