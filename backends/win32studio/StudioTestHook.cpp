// The Studio's test hook: the Windows tests drive MorvaleStudio.exe under Wine by sending its
// window WM_COPYDATA with a command (UTF-8), done the way the person's action is (through the
// same controls, menu commands and logic), and read the answer it sends back the same way.
// Only the file dialogs are passed by: "save-as" and "add-folder" name the path.
//
//   add-folder PATH      a folder of pictures added (Pictures, Add Folder)
//   select I[,J...]      the strip's pictures selected, as clicks select them
//   choose KEY VALUE     the control bound to KEY (File#TransitionMode, Transition/TransitionStep,
//                        ExitOption/ExitOnKeyPress, Background/BackgroundImage ...) set to VALUE
//                        as the person sets it (a check box clicked to 0 or 1; a file's field
//                        given the path its Choose… would give)
//   music-add PATH|PATH  music files added at the end (Add Music… with these chosen)
//   music-select N       the music list's row N selected
//   click NAME           a button of the Music and Styles tab: music-remove music-up music-down
//                        styles-all styles-gentle styles-none
//   tick N 0|1           style N's check box in the styles list set as a click sets it
//   music                the music list's lines joined by "|"
//   style-row N          row N of the styles list as shown
//   save-as PATH         the project saved as PATH
//   menu NAME            a command: new save undo redo remove play build install quit, and
//                        cancel (the build's Cancel button)
//   size W H             the window's outer size set to W x H (at least its smallest)
//   page NAME            the tab shown: Picture, Show, Files, Music or Problems
//   row-rect N           the strip's row N on the screen: LEFT TOP RIGHT BOTTOM
//   order                the strip's file names, in order, joined by ","
//   state                "pictures N", "selected I,J", "busy 0|1", "building 0|1", "changed 0|1",
//                        "preview STYLE PROGRESS", "preview-rect LEFT TOP RIGHT BOTTOM" (on the
//                        screen), "caption-xy 0|1" (the X and Y fields shown), "styles-ticked
//                        N" (ticked rows of the styles list), "music-selected N" (-1: none),
//                        "title TEXT", "tab NAME", "message TEXT" (its lines joined by " | ")
#include <algorithm>
#include <sstream>

#include "backends/win32/WideText.h"
#include "backends/win32studio/StudioCommands.h"
#include "backends/win32studio/Win32StudioWindow.h"

namespace morvale {

using namespace studio_command;

std::string Win32StudioWindow::TestCommand(const std::string& command) {
  if (!studio_) return "error not ready";
  const std::size_t space = command.find(' ');
  const std::string verb = command.substr(0, space);
  const std::string argument = space == std::string::npos ? "" : command.substr(space + 1);

  if (verb == "add-folder") {
    studio_->AddFolder(argument);
    return "ok";
  }
  if (verb == "select") {
    std::vector<std::size_t> chosen;
    std::istringstream in(argument);
    for (std::string n; std::getline(in, n, ',');) chosen.push_back(std::size_t(std::stoul(n)));
    SetSelection(chosen);
    SelectionChanged();
    return "ok";
  }
  if (verb == "choose") {
    const std::size_t at = argument.find(' ');
    const std::string key = argument.substr(0, at), value = at == std::string::npos ? "" : argument.substr(at + 1);
    for (std::size_t i = 0; i < bindings_.size(); ++i) {
      const Binding& b = bindings_[i];
      if (b.key != key) continue;
      const int id = kFirstBinding + int(i);
      if (b.kind == Binding::Choice) {
        const auto found = std::find(b.values.begin(), b.values.end(), value);
        if (found == b.values.end()) return "error no item " + value;
        SendMessageW(b.control, CB_SETCURSEL, WPARAM(found - b.values.begin()), 0);
        SendMessageW(hwnd_, WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), reinterpret_cast<LPARAM>(b.control));
        return "ok";
      }
      if (b.kind == Binding::Check) {
        // A click turns a checked box off and any other on.
        SendMessageW(b.control, BM_SETCHECK, value == "0" ? BST_CHECKED : BST_UNCHECKED, 0);
        SendMessageW(hwnd_, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(b.control));
        return "ok";
      }
      if (b.kind == Binding::Text || b.kind == Binding::Number) {
        SetWindowTextW(b.control, ToWide(value).c_str());
        SendMessageW(hwnd_, WM_COMMAND, MAKEWPARAM(id, EN_KILLFOCUS), reinterpret_cast<LPARAM>(b.control));
        return "ok";
      }
    }
    return "error no control for " + key;
  }
  if (verb == "music-add") {
    std::vector<std::string> paths;
    std::istringstream in(argument);
    for (std::string path; std::getline(in, path, '|');) paths.push_back(path);
    AddMusicFiles(paths);
    return "ok";
  }
  if (verb == "music-select") {
    SendMessageW(musicList_, LB_SETCURSEL, WPARAM(std::stoi(argument)), 0);
    return "ok";
  }
  if (verb == "click") {
    static const std::pair<const char*, int> buttons[] = {
        {"music-remove", kMusicRemove}, {"music-up", kMusicUp},           {"music-down", kMusicDown},
        {"styles-all", kStylesAll},     {"styles-gentle", kStylesGentle}, {"styles-none", kStylesNone},
    };
    for (const auto& [name, id] : buttons)
      if (argument == name) {
        SendMessageW(hwnd_, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                     reinterpret_cast<LPARAM>(GetDlgItem(pages_[kMusicPage], id)));
        return "ok";
      }
    return "error no button " + argument;
  }
  if (verb == "tick") {
    const std::size_t at = argument.find(' ');
    ListView_SetCheckState(styleList_, std::stoi(argument.substr(0, at)), argument.substr(at + 1) == "1");
    return "ok";
  }
  if (verb == "style-row") {
    std::wstring text(256, L'\0');
    LVITEMW item{};
    item.iSubItem = 0;
    item.pszText = text.data();
    item.cchTextMax = int(text.size());
    text.resize(std::size_t(SendMessageW(styleList_, LVM_GETITEMTEXTW, WPARAM(std::stoi(argument)),
                                         reinterpret_cast<LPARAM>(&item))));
    return ToUtf8(text);
  }
  if (verb == "music") {
    std::string lines;
    const int count = int(SendMessageW(musicList_, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
      std::wstring line(std::size_t(SendMessageW(musicList_, LB_GETTEXTLEN, WPARAM(i), 0)) + 1, L'\0');
      line.resize(std::size_t(SendMessageW(musicList_, LB_GETTEXT, WPARAM(i), reinterpret_cast<LPARAM>(line.data()))));
      lines += (i ? "|" : "") + ToUtf8(line);
    }
    return lines;
  }
  if (verb == "save-as") return studio_->SaveTo(argument) ? "ok" : "error " + message_;
  if (verb == "menu") {
    static const std::pair<const char*, int> menus[] = {
        {"new", kNew},       {"save", kSave},   {"undo", kUndo},   {"redo", kRedo},       {"remove", kRemove},
        {"play", kPlay},     {"build", kBuild}, {"install", kInstall}, {"quit", kQuit},       {"cancel", kCancelBuild},
    };
    for (const auto& [name, id] : menus)
      if (argument == name) {
        // Posted: a command that asks a question answers the hook first.
        PostMessageW(hwnd_, WM_COMMAND, MAKEWPARAM(id, 0), 0);
        return "ok";
      }
    return "error no menu " + argument;
  }
  if (verb == "size") {
    int width = 0, height = 0;
    std::istringstream(argument) >> width >> height;
    SetWindowPos(hwnd_, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    UpdateWindow(hwnd_);
    return "ok";
  }
  if (verb == "page") {
    const int page = argument == "Show"       ? kShowPage
                     : argument == "Files"    ? kFilesPage
                     : argument == "Music"    ? kMusicPage
                     : argument == "Problems" ? kProblemsPage
                                              : kPicturePage;
    ShowPage(page);
    UpdateWindow(hwnd_);
    return "ok";
  }
  if (verb == "row-rect") {
    RECT r;
    if (!ListView_GetItemRect(strip_, std::stoi(argument), &r, LVIR_BOUNDS)) return "error no row " + argument;
    MapWindowPoints(strip_, nullptr, reinterpret_cast<POINT*>(&r), 2);
    return std::to_string(r.left) + " " + std::to_string(r.top) + " " + std::to_string(r.right) + " " +
           std::to_string(r.bottom);
  }
  if (verb == "order") {
    std::string names;
    for (const studio::PictureRow& row : rows_) names += (names.empty() ? "" : ",") + row.name;
    return names;
  }
  if (verb == "state") {
    std::ostringstream out;
    out << "pictures " << studio_->Content().pictures.size() << "\nselected ";
    for (std::size_t i = 0; i < studio_->Selection().size(); ++i) out << (i ? "," : "") << studio_->Selection()[i];
    out << "\nbusy " << (studio_->Busy() ? 1 : 0) << "\nbuilding " << (building_ ? 1 : 0) << "\nchanged "
        << (studio_->Changed() ? 1 : 0) << "\npreview " << studio_->Preview().Style() << " "
        << studio_->Preview().Progress() << "\n";
    RECT r;
    GetClientRect(preview_->Handle(), &r);
    MapWindowPoints(preview_->Handle(), nullptr, reinterpret_cast<POINT*>(&r), 2);
    out << "preview-rect " << r.left << " " << r.top << " " << r.right << " " << r.bottom << "\n";
    const bool atXY = GetWindowLongPtrW(captionXY_.front(), GWL_STYLE) & WS_VISIBLE;
    int ticked = 0;
    for (int s = 0; s < ListView_GetItemCount(styleList_); ++s) ticked += ListView_GetCheckState(styleList_, s) == 1 ? 1 : 0;  // -1: no box
    const std::optional<std::size_t> music = SelectedMusic();
    out << "caption-xy " << (atXY ? 1 : 0) << "\nstyles-ticked " << ticked << "\nmusic-selected "
        << (music ? int(*music) : -1) << "\n";
    std::wstring title(std::size_t(GetWindowTextLengthW(hwnd_)) + 1, L'\0');
    title.resize(std::size_t(GetWindowTextW(hwnd_, title.data(), int(title.size()))));
    std::string message = message_;
    for (std::size_t at; (at = message.find('\n')) != std::string::npos;) message.replace(at, 1, " | ");
    static const char* const tabs[kPages] = {"Picture", "Show", "Files", "Music", "Problems"};
    out << "title " << ToUtf8(title) << "\ntab " << tabs[page_] << "\nmessage " << message;
    return out.str();
  }
  return "error unknown command " + verb;
}

}  // namespace morvale
