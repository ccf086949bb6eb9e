// The Music and Styles tab: the show's music in playing order (add, remove, move up and down;
// the pause between tracks, starting again, random order) and the styles a random transition
// may draw, a check box each, with the quick choices All / Gentle ones / None.
#include <algorithm>
#include <filesystem>

#include "platform/Utf8Path.h"
#include "backends/win32/WideText.h"
#include "backends/win32studio/FileDialogs.h"
#include "backends/win32studio/StudioCommands.h"
#include "backends/win32studio/Win32StudioWindow.h"
#include "stage/StyleCatalogue.h"

namespace morvale {

using namespace studio_command;

namespace {

// A list view's check box: state image 1 unticked, 2 ticked, 0 none (style 0 is never drawn).
constexpr UINT kNoBox = 0, kUnticked = 1, kTicked = 2;

// The state image index sits in bits 12 to 15 of an item's state. Shifting it down gives 0, 1 or 2
// as defined above.
UINT StateImage(UINT state) { return (state & LVIS_STATEIMAGEMASK) >> 12; }

}  // namespace

// Creates the music list with its four buttons, the pause, loop and random-order fields, and a
// style list view with one row per catalogue style plus three quick buttons. The positions here
// are only a start: LayoutMusicStylesPage moves the controls to fit the window.
HWND Win32StudioWindow::BuildMusicStylesPage() {
  HWND page = NewPage();
  const int margin = Scaled(10), h = Scaled(24), gap = Scaled(6);
  const int listWidth = Scaled(260), buttonWidth = Scaled(96), listTop = RowTop(1), listHeight = Scaled(140);

  musicLabel_ = Control(page, L"STATIC", L"&Music files, in playing order", SS_LEFT | SS_CENTERIMAGE, margin, RowTop(0), listWidth, h);
  musicList_ = Control(page, L"LISTBOX", L"", WS_BORDER | WS_VSCROLL | WS_TABSTOP | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT,
                       margin, listTop, listWidth, listHeight, kMusicList);
  const std::pair<const wchar_t*, int> buttons[] = {
      {L"&Add Music…", kMusicAdd}, {L"Remo&ve", kMusicRemove}, {L"&Up", kMusicUp}, {L"Do&wn", kMusicDown}};
  int top = listTop;
  // The buttons stack down beside the list, each one h plus gap below the last.
  for (const auto& [text, id] : buttons) {
    Control(page, L"BUTTON", text, BS_PUSHBUTTON | WS_TABSTOP, margin + listWidth + gap, top, buttonWidth, h, id);
    top += h + gap;
  }
  const int musicRow = 6;  // below the list
  Control(page, L"STATIC", L"Pause &between (seconds)", SS_LEFT | SS_CENTERIMAGE, margin, RowTop(musicRow), Scaled(160), h);
  // The pause shows 3 when the show holds no value. The up-down allows 0 to 86400 seconds.
  NumberField(page, musicRow, margin + Scaled(166), Scaled(80), ShowBinding(Binding::Number, "Music", "PlayMusicInterval", "3"),
              0, 86400);
  CheckField(page, musicRow + 1, margin, Scaled(300), L"Starts again after the &last",
             ShowBinding(Binding::Check, "Music", "PlayMusicLoop", "1"));
  // The order is 1 (in turn) or 2 (random) in the source; the box shows whether it is random.
  Binding order;
  order.kind = Binding::Check;
  order.key = "Music/PlayMusicOrder";
  // The box shows ticked only when the stored order is 2.
  order.get = [this]() -> std::optional<std::string> {
    if (!studio_) return std::nullopt;
    return studio_->ShowValue("Music", "PlayMusicOrder") == "2" ? "1" : "0";
  };
  // A tick stores 2, and anything else stores 1.
  order.set = [this](const std::string& v) { studio_->SetShowValue("Music", "PlayMusicOrder", v == "1" ? "2" : "1"); };
  CheckField(page, musicRow + 2, margin, Scaled(300), L"Ra&ndom order", std::move(order));

  const int stylesLeft = margin + listWidth + buttonWidth + 4 * gap, stylesWidth = Scaled(280);
  stylesLabel_ = Control(page, L"STATIC", L"St&yles drawn at random", SS_LEFT | SS_CENTERIMAGE, stylesLeft, RowTop(0), stylesWidth, h);
  // The list reaches down to row 7, where the quick-choice buttons start.
  styleList_ = Control(page, WC_LISTVIEWW, L"",
                       WS_BORDER | WS_TABSTOP | LVS_REPORT | LVS_NOCOLUMNHEADER | LVS_SINGLESEL | LVS_SHOWSELALWAYS,
                       stylesLeft, listTop, stylesWidth, RowTop(7) - listTop, kStyleList);
  ListView_SetExtendedListViewStyle(styleList_, LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT);
  LVCOLUMNW column{};
  column.mask = LVCF_WIDTH;
  column.cx = stylesWidth - Scaled(30);
  // A single column holds each row's text in the report view.
  SendMessageW(styleList_, LVM_INSERTCOLUMNW, 0, reinterpret_cast<LPARAM>(&column));
  for (int s = 0; s < kStyleCount; ++s) {
    // Example: style 3 reads as 3, two spaces, then its catalogue name. Row 0 also says that it is
    // never drawn at random.
    std::wstring text = std::to_wstring(s) + L"  " + ToWide(StyleAt(s).name) + (s == 0 ? L" (never drawn at random)" : L"");
    LVITEMW item{};
    item.mask = LVIF_TEXT;
    item.iItem = s;
    item.pszText = text.data();
    SendMessageW(styleList_, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));  // the wide text
  }
  // Row 0 gets state image 0, so no check box is drawn for it.
  ListView_SetItemState(styleList_, 0, INDEXTOSTATEIMAGEMASK(kNoBox), LVIS_STATEIMAGEMASK);
  const std::pair<const wchar_t*, int> choices[] = {{L"All", kStylesAll}, {L"&Gentle ones", kStylesGentle}, {L"None", kStylesNone}};
  int left = stylesLeft;
  for (const auto& [text, id] : choices) {
    Control(page, L"BUTTON", text, BS_PUSHBUTTON | WS_TABSTOP, left, RowTop(7) + gap, Scaled(88), h, id);
    left += Scaled(88) + gap;
  }
  return page;
}

void Win32StudioWindow::LayoutMusicStylesPage(int width, int height) {
  const int margin = Scaled(10), h = Scaled(24), gap = Scaled(6), buttonWidth = Scaled(96);
  const int listTop = RowTop(1);
  // Each list takes half of the width left after the margins, the buttons and the gaps, kept
  // between 140 and 260 scaled pixels. Example at 100% scale with width 700: (700 - 20 - 96 - 30)
  // / 2 = 277, which is clamped to 260.
  const int listWidth = std::max(Scaled(140), std::min(Scaled(260), (width - 2 * margin - buttonWidth - 5 * gap) / 2));
  MoveWindow(musicLabel_, margin, RowTop(0), listWidth, h, TRUE);
  MoveWindow(musicList_, margin, listTop, listWidth, Scaled(140), TRUE);
  int top = listTop;
  for (int id : {kMusicAdd, kMusicRemove, kMusicUp, kMusicDown}) {
    // The buttons are looked up on the music page by their command ids, since only the lists and
    // labels are kept as members.
    MoveWindow(GetDlgItem(pages_[kMusicPage], id), margin + listWidth + gap, top, buttonWidth, h, TRUE);
    top += h + gap;
  }
  const int left = margin + listWidth + buttonWidth + 4 * gap;
  // The style list takes the rest of the width, and all of the height except the label row and the
  // button row below it. The minimums keep it from collapsing in a small window.
  const int stylesWidth = std::max(Scaled(140), width - left - margin);
  const int stylesHeight = std::max(Scaled(120), height - listTop - h - 2 * gap - margin);
  MoveWindow(stylesLabel_, left, RowTop(0), stylesWidth, h, TRUE);
  MoveWindow(styleList_, left, listTop, stylesWidth, stylesHeight, TRUE);
  // The column is narrowed by a scroll bar's width so that a vertical scroll bar does not cover
  // its text.
  ListView_SetColumnWidth(styleList_, 0, stylesWidth - GetSystemMetrics(SM_CXVSCROLL) - Scaled(6));
  // The three buttons share the list's width, each at most 88 scaled pixels.
  const int choiceWidth = std::min(Scaled(88), (stylesWidth - 2 * gap) / 3);
  int x = left;
  for (int id : {kStylesAll, kStylesGentle, kStylesNone}) {
    MoveWindow(GetDlgItem(pages_[kMusicPage], id), x, listTop + stylesHeight + gap, choiceWidth, h, TRUE);
    x += choiceWidth + gap;
  }
}

std::optional<std::size_t> Win32StudioWindow::SelectedMusic() const {
  // LB_GETCURSEL gives LB_ERR (-1) when nothing is selected.
  const LRESULT at = SendMessageW(musicList_, LB_GETCURSEL, 0, 0);
  if (at < 0) return std::nullopt;
  return std::size_t(at);
}

void Win32StudioWindow::AddMusicFiles(const std::vector<std::string>& paths) {
  if (!studio_ || paths.empty()) return;
  const std::size_t before = studio_->MusicFiles().size();
  studio_->AddMusic(paths);
  const std::size_t after = studio_->MusicFiles().size();
  // The last index is selected only when the count grew, so adding nothing new leaves the
  // selection alone.
  if (after > before) SendMessageW(musicList_, LB_SETCURSEL, WPARAM(after - 1), 0);
}

void Win32StudioWindow::MusicAndStylesCommand(int id) {
  if (!studio_) return;
  // The selection is read before the command runs, so Up and Down move the track the person had
  // selected.
  const std::optional<std::size_t> selected = SelectedMusic();
  switch (id) {
    case kMusicAdd:
      AddMusicFiles(ChooseFilesToOpen(hwnd_, L"Add Music", FileKind::Music));
      return;
    case kMusicRemove:
      if (selected) studio_->RemoveMusic(*selected);
      return;
    case kMusicUp:
      // The first track cannot move up.
      if (!selected || *selected == 0) return;
      studio_->MoveMusic(*selected, true);
      // After the move, the selection follows the track to its new row.
      SendMessageW(musicList_, LB_SETCURSEL, WPARAM(*selected - 1), 0);
      return;
    case kMusicDown:
      // The last track cannot move down. The check on *selected + 1 also rejects an index past the
      // end.
      if (!selected || *selected + 1 >= studio_->MusicFiles().size()) return;
      studio_->MoveMusic(*selected, false);
      SendMessageW(musicList_, LB_SETCURSEL, WPARAM(*selected + 1), 0);
      return;
    case kStylesAll: studio_->AllowStyles(studio::Studio::StyleChoice::All); return;
    case kStylesGentle: studio_->AllowStyles(studio::Studio::StyleChoice::Gentle); return;
    case kStylesNone: studio_->AllowStyles(studio::Studio::StyleChoice::None); return;
    default: return;
  }
}

void Win32StudioWindow::StyleTicked(const NMLISTVIEW& change) {
  // refreshing_ is nonzero while the code itself sets the boxes, so those changes are not taken as
  // the person's ticks. Only state changes on a real row count.
  if (refreshing_ || !studio_ || !(change.uChanged & LVIF_STATE) || change.iItem < 0) return;
  const UINT before = StateImage(change.uOldState), after = StateImage(change.uNewState);
  // A change that leaves the image as it was (selection or focus only), or that removes the box,
  // is ignored.
  if (before == after || after == kNoBox) return;
  studio_->SetStyleAllowed(change.iItem, after == kTicked);
  // A refused tick (style 0, given a box by the space bar) goes back to what the show has.
  ++refreshing_;
  // refreshing_ stays raised during the refresh because setting the boxes again would otherwise
  // bring the notifications back here.
  RefreshMusicAndStyles();
  --refreshing_;
}

void Win32StudioWindow::RefreshMusicAndStyles() {
  // With no studio, the music list is emptied and every style row except row 0 shows unticked.
  const std::vector<std::string> files = studio_ ? studio_->MusicFiles() : std::vector<std::string>{};
  // The old selection is read before the list is emptied, then restored and clamped to the new
  // last row. Example: with row 4 selected and two files left, row 1 is selected.
  const std::optional<std::size_t> selected = SelectedMusic();
  // Redraw is off while the list is rebuilt, then it is turned back on and the list is repainted
  // once.
  SendMessageW(musicList_, WM_SETREDRAW, FALSE, 0);
  SendMessageW(musicList_, LB_RESETCONTENT, 0, 0);
  for (std::size_t i = 0; i < files.size(); ++i) {
    // Each line is the track's 1-based position and its file name without the folder, such as 1.
    // song.mp3.
    const std::wstring line = std::to_wstring(i + 1) + L". " + PathFromUtf8(files[i]).filename().wstring();
    SendMessageW(musicList_, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line.c_str()));
  }
  if (selected && !files.empty())
    SendMessageW(musicList_, LB_SETCURSEL, WPARAM(std::min(*selected, files.size() - 1)), 0);
  SendMessageW(musicList_, WM_SETREDRAW, TRUE, 0);
  InvalidateRect(musicList_, nullptr, TRUE);

  std::vector<bool> allowed(kStyleCount, false);
  if (studio_)
    for (int s : studio_->AllowedStyles())
      if (s >= 0 && s < kStyleCount) allowed[std::size_t(s)] = true;
  for (int s = 0; s < kStyleCount; ++s) {  // only the rows that change
    // Row 0 never gets a box. The other rows are ticked when their style is allowed and unticked
    // otherwise.
    const UINT wanted = s == 0 ? kNoBox : allowed[std::size_t(s)] ? kTicked : kUnticked;
    // Only rows whose image differs are set, which keeps the changes to those rows.
    if (StateImage(ListView_GetItemState(styleList_, s, LVIS_STATEIMAGEMASK)) != wanted)
      ListView_SetItemState(styleList_, s, INDEXTOSTATEIMAGEMASK(wanted), LVIS_STATEIMAGEMASK);
  }
}

}  // namespace morvale
