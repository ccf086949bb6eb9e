/*
 * Runs the settings dialog: a modeless dialog from the IDD_SETTINGS template with three page
 * dialogs laid over its tab control, shown modally by RunModal's own message loop. DialogProc and
 * PageProc both keep this object in DWLP_USER, so commands from any page reach Command and
 * owner-drawn items reach HandleMessage. Item looks a control up on the dialog and then on each
 * page, so the setters need not know where a control sits. RunModal returns once result_ is set by
 * OK, Cancel, the close button, EndModal or a quit message; incoming text is decoded with
 * ProfileTextToWide.
 */
#include "backends/win32/Win32SettingsDialog.h"

#include <commctrl.h>

#include <algorithm>
#include <cwchar>
#include <stdexcept>

#include "backends/win32/DibDraw.h"
#include "backends/win32/SettingsDialogResources.h"
#include "backends/win32/WideText.h"

namespace morvale {

namespace {

constexpr wchar_t kTitle[] = L"Screensaver Setting";

int CheckBoxId(SettingsCheckBox box) {
  switch (box) {
    case SettingsCheckBox::ShowCaption: return IDC_SHOWCAPTION;
    case SettingsCheckBox::ShowBackground: return IDC_SHOWBACKGROUND;
    case SettingsCheckBox::PlayMusic: return IDC_PLAYMUSIC;
    case SettingsCheckBox::ShowTransition: return IDC_SHOWTRANSITION;
    case SettingsCheckBox::MouseMove: return IDC_MOUSEMOVE;
    case SettingsCheckBox::KeyPress: return IDC_KEYPRESS;
    case SettingsCheckBox::MouseClick: return IDC_MOUSECLICK;
  }
  // 0 for a value outside the enumeration.
  return 0;
}

// The controls that hold the viewer's eight settings, and OK, which saves them.
constexpr int kSettingsControls[] = {IDC_SHOWCAPTION, IDC_SHOWBACKGROUND, IDC_PLAYMUSIC,
                                     IDC_SHOWTRANSITION, IDC_TRANSITIONSTEP, IDC_MOUSEMOVE,
                                     IDC_KEYPRESS, IDC_MOUSECLICK, IDOK};

Win32SettingsDialog* DialogOf(HWND hwnd) {
  return reinterpret_cast<Win32SettingsDialog*>(GetWindowLongPtrW(hwnd, DWLP_USER));
}

void SetText(HWND control, const std::wstring& text) { SetWindowTextW(control, text.c_str()); }

}  // namespace

Win32SettingsDialog::Win32SettingsDialog(HWND owner) : owner_(owner) {
  INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX), ICC_TAB_CLASSES | ICC_BAR_CLASSES};
  // Registers the tab and track bar classes, which the templates below use, before any dialog is
  // made.
  InitCommonControlsEx(&controls);
  const HINSTANCE instance = GetModuleHandleW(nullptr);
  // Without the control panel's window, a hidden tool window of ours owns the dialog, which
  // keeps the program off the taskbar.
  if (!owner_)
    hiddenOwner_ = CreateWindowExW(WS_EX_TOOLWINDOW, L"STATIC", L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, instance,
                                   nullptr);
  dialog_ = CreateDialogParamW(instance, MAKEINTRESOURCEW(IDD_SETTINGS), owner_ ? owner_ : hiddenOwner_, DialogProc,
                               reinterpret_cast<LPARAM>(this));
  if (!dialog_) {
    // Taken before DestroyWindow, which may overwrite the last error.
    const DWORD error = GetLastError();
    if (hiddenOwner_) DestroyWindow(hiddenOwner_);
    throw std::runtime_error("cannot make the settings dialog (error " + std::to_string(error) + ")");
  }
  const int pageIds[] = {IDD_PAGE_GENERAL, IDD_PAGE_EXITS, IDD_PAGE_ABOUT};
  // A doubled ampersand shows as one, since a single one would mark a mnemonic.
  const wchar_t* tabs[] = {L"General", L"Exit Conditions", L"About && Readme"};
  HWND tabControl = GetDlgItem(dialog_, IDC_PAGES);
  for (int i = 0; i < 3; ++i) {
    pages_[i] = CreateDialogParamW(instance, MAKEINTRESOURCEW(pageIds[i]), dialog_, PageProc,
                                   reinterpret_cast<LPARAM>(this));
    if (!pages_[i]) {
      // Destroying the dialog also destroys the pages already made, which are its children.
      DestroyWindow(dialog_);
      if (hiddenOwner_) DestroyWindow(hiddenOwner_);
      throw std::runtime_error("cannot make the settings dialog's pages");
    }
    TCITEMW item{};
    item.mask = TCIF_TEXT;
    item.pszText = const_cast<wchar_t*>(tabs[i]);
    SendMessageW(tabControl, TCM_INSERTITEMW, WPARAM(i), reinterpret_cast<LPARAM>(&item));
  }
  // Runs once all three pages exist, since it moves every page.
  PlacePages();

  // The design state: boxes unticked, the track bar at 3 of 1 to 10 with a tick at every step.
  HWND trackBar = Item(IDC_TRANSITIONSTEP);
  SendMessageW(trackBar, TBM_SETRANGE, FALSE, MAKELPARAM(1, 10));
  // Page Up and Page Down move the thumb one step.
  SendMessageW(trackBar, TBM_SETPAGESIZE, 0, 1);
  SendMessageW(trackBar, TBM_SETTICFREQ, 1, 0);
  SendMessageW(trackBar, TBM_SETPOS, TRUE, 3);

  // A negative height asks for a character height of 13 logical units rather than a cell height.
  nameFont_ = CreateFontW(-13, 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                          CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_SWISS, L"Verdana");
  if (nameFont_) SendMessageW(Item(IDC_NAME), WM_SETFONT, reinterpret_cast<WPARAM>(nameFont_), FALSE);
  ShowPage(0);

  // The message bar's rectangle in dialog client coordinates and the dialog's outer size, taken
  // before any message is set: FitMessageBar always sizes from these.
  GetWindowRect(Item(IDC_MESSAGE), &messageDesign_);
  MapWindowPoints(nullptr, dialog_, reinterpret_cast<POINT*>(&messageDesign_), 2);
  RECT frame;
  GetWindowRect(dialog_, &frame);
  dialogDesign_ = {frame.right - frame.left, frame.bottom - frame.top};
}

Win32SettingsDialog::~Win32SettingsDialog() {
  if (dialog_) DestroyWindow(dialog_);  // the pages go with it
  if (hiddenOwner_) DestroyWindow(hiddenOwner_);
  if (nameFont_) DeleteObject(nameFont_);
}

HWND Win32SettingsDialog::Item(int id) const {
  // GetDlgItem finds only direct children, and the page controls are children of the pages, hence
  // the second search.
  if (HWND control = GetDlgItem(dialog_, id)) return control;
  for (HWND page : pages_)
    if (HWND control = page ? GetDlgItem(page, id) : nullptr) return control;
  return nullptr;
}

// Each page covers the tab control's display area, above the tab control in the drawing order.
void Win32SettingsDialog::PlacePages() {
  HWND tabControl = GetDlgItem(dialog_, IDC_PAGES);
  RECT area;
  GetWindowRect(tabControl, &area);
  MapWindowPoints(nullptr, dialog_, reinterpret_cast<POINT*>(&area), 2);
  // With FALSE, TCM_ADJUSTRECT turns the control's window rectangle into its display area, below
  // the tabs.
  SendMessageW(tabControl, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&area));
  for (HWND page : pages_)
    SetWindowPos(page, HWND_TOP, area.left, area.top, area.right - area.left, area.bottom - area.top,
                 SWP_NOACTIVATE);
}

void Win32SettingsDialog::ShowPage(int index) {
  // TCM_SETCURSEL sends no TCN_SELCHANGE, so the pages are shown and hidden here too.
  SendMessageW(GetDlgItem(dialog_, IDC_PAGES), TCM_SETCURSEL, WPARAM(index), 0);
  for (int i = 0; i < 3; ++i) ShowWindow(pages_[i], i == index ? SW_SHOW : SW_HIDE);
}

void Win32SettingsDialog::SelectFirstTab() { ShowPage(0); }

void Win32SettingsDialog::SetBanner(const Bitmap& banner) {
  banner_ = banner;
  // The banner is owner-drawn: invalidating it brings a WM_DRAWITEM that stretches banner_ into
  // it.
  InvalidateRect(Item(IDC_BANNER), nullptr, FALSE);
}

void Win32SettingsDialog::SetBannerIsLink(bool isLink) { bannerIsLink_ = isLink; }

void Win32SettingsDialog::SetReadmeLines(const std::vector<std::string>& lines) {
  std::wstring text;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    // A multiline edit control breaks lines at CR LF, so the lines are joined with it.
    if (i > 0) text += L"\r\n";
    text += ProfileTextToWide(lines[i]);
  }
  SetText(Item(IDC_README), text);
}

void Win32SettingsDialog::SetScreensaverName(const std::string& text) {
  SetText(Item(IDC_NAME), ProfileTextToWide(text));
  // The owner-drawn name is painted from the window text in DrawName, so a new text asks for a
  // repaint.
  InvalidateRect(Item(IDC_NAME), nullptr, TRUE);
}

// One line from the top-left, cut at the control's edges, in runs of the name's font and the
// faces that have what it lacks.
void Win32SettingsDialog::DrawName(HDC dc, const RECT& area) {
  HWND control = Item(IDC_NAME);
  // Room for the terminator first, then cut to the count GetWindowTextW actually copied.
  std::wstring name(std::size_t(GetWindowTextLengthW(control)) + 1, L'\0');
  name.resize(std::size_t(GetWindowTextW(control, name.data(), int(name.size()))));
  // The background is filled before the early return, so an empty name still clears the old one.
  FillRect(dc, &area, GetSysColorBrush(COLOR_BTNFACE));
  HFONT font = nameFont_ ? nameFont_ : reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0));
  if (name.empty() || !font) return;
  // SaveDC and RestoreDC undo the clip, background mode and text colour set for the drawing.
  const int saved = SaveDC(dc);
  IntersectClipRect(dc, area.left, area.top, area.right, area.bottom);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
  FontRuns::Draw(dc, area.left, area.top, name, nameRuns_.LayOut(dc, font, name));
  RestoreDC(dc, saved);
}

void Win32SettingsDialog::SetAuthor(const std::string& text) { SetText(Item(IDC_AUTHOR), ProfileTextToWide(text)); }
void Win32SettingsDialog::SetCompany(const std::string& text) { SetText(Item(IDC_COMPANY), ProfileTextToWide(text)); }

void Win32SettingsDialog::SetChecked(SettingsCheckBox box, bool checked) {
  SendMessageW(Item(CheckBoxId(box)), BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
}

bool Win32SettingsDialog::Checked(SettingsCheckBox box) const {
  // Only BST_CHECKED counts: an indeterminate box reads as unchecked.
  return SendMessageW(Item(CheckBoxId(box)), BM_GETCHECK, 0, 0) == BST_CHECKED;
}

// The track bar itself brings a position outside 1 to 10 to the nearer end.
void Win32SettingsDialog::SetTransitionStepPosition(int position) {
  SendMessageW(Item(IDC_TRANSITIONSTEP), TBM_SETPOS, TRUE, position);
}

int Win32SettingsDialog::TransitionStepPosition() const {
  return int(SendMessageW(Item(IDC_TRANSITIONSTEP), TBM_GETPOS, 0, 0));
}

void Win32SettingsDialog::ShowError(const std::string& message) {
  // Hung on the dialog while it shows, else on the control panel's window, or on none when there
  // is no owner.
  MessageBoxW(IsWindowVisible(dialog_) ? dialog_ : owner_, ProfileTextToWide(message).c_str(), kTitle,
              MB_OK | MB_ICONERROR);
}

void Win32SettingsDialog::SetErrorMessage(const std::string& message) {
  HWND bar = Item(IDC_MESSAGE);
  const std::wstring text = ProfileTextToWide(message);
  SetText(bar, text);
  // The text goes in first because the fit counts the lines the edit control breaks it into; an
  // empty message gives the design height and hides the bar.
  FitMessageBar(bar, text);
  ShowWindow(bar, message.empty() ? SW_HIDE : SW_SHOW);
}

void Win32SettingsDialog::FitMessageBar(HWND bar, const std::wstring& text) {
  const int width = messageDesign_.right - messageDesign_.left;
  const int designHeight = messageDesign_.bottom - messageDesign_.top;
  // Back to the design size first, so the text wraps at the design width and no earlier growth
  // remains.
  SetWindowPos(bar, nullptr, 0, 0, width, designHeight, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  // The edit control has broken the text into lines at its width: as many lines as it holds,
  // plus its own margins.
  const int lines = text.empty() ? 0 : int(SendMessageW(bar, EM_GETLINECOUNT, 0, 0));
  TEXTMETRICW metrics{};
  HDC dc = GetDC(bar);
  // The bar's own font is selected to measure its line height, and the old object goes back before
  // the DC is released.
  const HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(bar, WM_GETFONT, 0, 0)));
  GetTextMetricsW(dc, &metrics);
  SelectObject(dc, old);
  ReleaseDC(bar, dc);
  RECT format{}, client{};
  SendMessageW(bar, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&format));
  GetClientRect(bar, &client);
  const int margins = (client.bottom - client.top) - (format.bottom - format.top);
  // E.g. design height 20, three lines of 13 and margins of 4 give 43; the dialog then grows by 23
  // over its design height, and shrinks back when a shorter message comes.
  const int height = std::max<int>(designHeight, lines * metrics.tmHeight + margins);
  SetWindowPos(bar, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  SetWindowPos(dialog_, nullptr, 0, 0, dialogDesign_.cx, dialogDesign_.cy + height - designHeight,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void Win32SettingsDialog::SetSettingsEnabled(bool enabled) {
  // OK is among them, so nothing can be saved while the settings are disabled.
  for (int id : kSettingsControls) EnableWindow(Item(id), enabled);
}

DialogResult Win32SettingsDialog::RunModal() {
  // After EndModal the dialog is not shown again.
  if (ended_) return DialogResult::Cancel;
  result_.reset();
  // Disabling the control panel's window is what makes the dialog modal to it.
  if (owner_) EnableWindow(owner_, FALSE);
  ShowWindow(dialog_, SW_SHOW);
  SetForegroundWindow(dialog_);
  MSG msg;
  while (!result_) {
    const BOOL got = GetMessageW(&msg, nullptr, 0, 0);
    // 0 is WM_QUIT and -1 an error; both end the dialog as Cancel.
    if (got <= 0) {
      // WM_QUIT belongs to the loop outside this one.
      if (got == 0) PostQuitMessage(int(msg.wParam));
      result_ = DialogResult::Cancel;
      break;
    }
    // IsDialogMessageW gives Tab, Enter and Esc their dialog meaning; Esc arrives as IDCANCEL.
    if (!IsDialogMessageW(dialog_, &msg)) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
  }
  // The owner first, so that it takes the activation back when the dialog goes.
  if (owner_) EnableWindow(owner_, TRUE);
  ShowWindow(dialog_, SW_HIDE);
  return *result_;
}

void Win32SettingsDialog::EndModal() {
  ended_ = true;
  // result_ is set before the wake-up message, so the loop ends on the message that GetMessageW
  // returns.
  result_ = DialogResult::Cancel;
  // Wakes a RunModal that waits for a message.
  PostMessageW(dialog_, WM_NULL, 0, 0);
  // A message window of ShowError that is up closes as its close button would close it.
  EnumThreadWindows(GetCurrentThreadId(), CloseMessageWindow, reinterpret_cast<LPARAM>(dialog_));
}

BOOL CALLBACK Win32SettingsDialog::CloseMessageWindow(HWND window, LPARAM dialog) {
  wchar_t className[16] = L"";
  // Every other top-level window of this thread with the dialog class gets WM_CLOSE; the settings
  // dialog itself is skipped.
  if (window != reinterpret_cast<HWND>(dialog) && GetClassNameW(window, className, 16) > 0 &&
      std::wcscmp(className, L"#32770") == 0)  // the class of dialogs, message windows included
    PostMessageW(window, WM_CLOSE, 0, 0);
  // TRUE keeps the enumeration going over all the thread's windows.
  return TRUE;
}

void Win32SettingsDialog::Command(int id, int code) {
  switch (id) {
    case IDOK:
      // The dialog stays open while the logic cannot save the settings.
      if (!OnOkButtonClick || OnOkButtonClick()) result_ = DialogResult::OK;
      break;
    case IDCANCEL:  // the Cancel button and Esc
      result_ = DialogResult::Cancel;
      break;
    case IDC_WEBSITE:
      // The code checks keep other notifications from the button and the static from counting as
      // clicks.
      if (code == BN_CLICKED && OnWebsiteButtonClick) OnWebsiteButtonClick();
      break;
    case IDC_BANNER:
      if (code == STN_CLICKED && bannerIsLink_ && OnBannerImageClick) OnBannerImageClick();
      break;
    default:
      break;
  }
}

INT_PTR Win32SettingsDialog::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_COMMAND:
      Command(LOWORD(wParam), HIWORD(wParam));
      return TRUE;
    case WM_CLOSE:  // the title bar's close button
      result_ = DialogResult::Cancel;
      return TRUE;
    case WM_NOTIFY: {
      const auto* header = reinterpret_cast<const NMHDR*>(lParam);
      if (header->idFrom == IDC_PAGES && header->code == TCN_SELCHANGE)
        ShowPage(int(SendMessageW(header->hwndFrom, TCM_GETCURSEL, 0, 0)));
      return TRUE;
    }
    case WM_DRAWITEM: {
      const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
      if (item->CtlID == IDC_NAME) {
        DrawName(item->hDC, item->rcItem);
        return TRUE;
      }
      if (item->CtlID != IDC_BANNER) return FALSE;
      StretchBitmapTo(item->hDC, banner_, item->rcItem);
      return TRUE;
    }
    case WM_SETCURSOR:
      if (reinterpret_cast<HWND>(wParam) == Item(IDC_BANNER) && bannerIsLink_) {
        SetCursor(LoadCursorA(nullptr, IDC_HAND));  // the cursor ids are narrow resource names
        // A dialog procedure returns a message's result through DWLP_MSGRESULT; TRUE stops the
        // system from setting its own cursor.
        SetWindowLongPtrW(dialog_, DWLP_MSGRESULT, TRUE);
        return TRUE;
      }
      return FALSE;
    case WM_CTLCOLORSTATIC:
      // The message area in dark red, the rest as the system draws it.
      if (reinterpret_cast<HWND>(lParam) == Item(IDC_MESSAGE)) {
        HDC dc = reinterpret_cast<HDC>(wParam);
        SetTextColor(dc, RGB(160, 0, 0));
        SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
        return reinterpret_cast<INT_PTR>(GetSysColorBrush(COLOR_BTNFACE));
      }
      return FALSE;
    case WM_HELP:  // the title bar's help button: there is no help file
      return TRUE;
    default:
      return FALSE;
  }
}

INT_PTR CALLBACK Win32SettingsDialog::DialogProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    // lParam is the this pointer handed to CreateDialogParamW; dialog_ is set here because
    // WM_INITDIALOG comes before CreateDialogParamW returns.
    SetWindowLongPtrW(hwnd, DWLP_USER, lParam);
    reinterpret_cast<Win32SettingsDialog*>(lParam)->dialog_ = hwnd;
    return TRUE;
  }
  Win32SettingsDialog* self = DialogOf(hwnd);
  // Messages before WM_INITDIALOG find no object and get the default handling.
  return self ? self->HandleMessage(message, wParam, lParam) : FALSE;
}

// The pages pass their buttons' clicks on to the dialog.
INT_PTR CALLBACK Win32SettingsDialog::PageProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    SetWindowLongPtrW(hwnd, DWLP_USER, lParam);
    return TRUE;
  }
  Win32SettingsDialog* self = DialogOf(hwnd);
  // Controls notify their parent, which for the page controls is a page, so the page hands on
  // their commands and the owner-drawn name's WM_DRAWITEM.
  if (self && message == WM_COMMAND) {
    self->Command(LOWORD(wParam), HIWORD(wParam));
    return TRUE;
  }
  if (self && message == WM_DRAWITEM) return self->HandleMessage(message, wParam, lParam);
  return FALSE;
}

}  // namespace morvale
