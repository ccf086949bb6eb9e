/*
 * Builds the Studio's main window and connects it to studio::Studio, showing what the logic
 * reports through the StudioView overrides and passing on the person's actions. The constructor
 * reads the DPI and the message font first, because Scaled and Control depend on them. It then
 * takes the saved size, creates the window, menus, message bar, strip, preview and pages, and
 * finishes with Layout. Messages go from WindowProc to Handle, then to Command, Notify, Commit or
 * the drag and drop handlers. Most commands do nothing until Attach supplies the Studio. Closing
 * asks the Studio first, then saves the size, hides the window and calls OnClosed.
 */
#include "backends/win32studio/Win32StudioWindow.h"

#include <shellapi.h>
#include <windowsx.h>

#include <algorithm>
#include <filesystem>

#include "platform/FileSystem.h"
#include "platform/IniFile.h"
#include "platform/Utf8Path.h"
#include "backends/win32/WideText.h"
#include "backends/win32/WindowClass.h"
#include "backends/win32studio/FileDialogs.h"
#include "backends/win32studio/PlayerLaunch.h"
#include "backends/win32studio/ScreenSaverInstall.h"
#include "backends/win32studio/StudioCommands.h"
#include "backends/win32studio/StudioResources.h"

namespace morvale {

namespace fs = std::filesystem;
using namespace studio_command;

namespace {

constexpr wchar_t kWindowClass[] = L"MorvaleStudioWindow";
// Notify posts this at most once while selectionPending_ is set, and Handle answers it with
// SelectionChanged. A burst of list view change notifications, such as one per item when many rows
// change, therefore becomes a single Select call.
constexpr UINT kSelectionMessage = WM_APP + 10;  // the strip's selection settled
// These sizes are at 96 DPI and pass through Scaled, so at 144 DPI the width becomes 1770.
constexpr int kDefaultWidth = 1180, kDefaultHeight = 760;
// The strip's thumbnails: a picture fitted into this box, on the placeholder's grey.
constexpr int kThumbWidth = 96, kThumbHeight = 72;
constexpr COLORREF kPlaceholder = 0xD8D8D8;
// WM_CTLCOLORSTATIC uses this both as the message bar's text background and as the colour of
// messageBrush_, so the two always match.
constexpr COLORREF kMessageColour = 0xC8F4FF;  // a pale yellow, as warnings are shown

// The menus: text (with its mnemonic and key), command; text nullptr: a separator.
struct MenuEntry {
  const wchar_t* text;
  int id;
};

// Each entry is appended in order. The returned popup is attached to its parent menu with
// MF_POPUP, so it is destroyed with that menu.
HMENU Submenu(std::initializer_list<MenuEntry> entries) {
  HMENU menu = CreatePopupMenu();
  for (const MenuEntry& e : entries) {
    if (e.text) AppendMenuW(menu, MF_STRING, UINT_PTR(e.id), e.text);
    else AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
  }
  return menu;
}

// Fits a thumbnail into the strip's box, centred on the placeholder's grey, as a bitmap the
// image list takes.
HBITMAP ThumbnailBitmap(HDC screen, const Bitmap* thumbnail, int width, int height) {
  // The DIB section is 24-bit and top-down. If it cannot be created the result is nullptr, and
  // SetThumbnail then keeps the row's current image. The caller owns the returned bitmap.
  const BITMAPINFO info = TopDownBitmapInfo(width, height, 24);
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (!bitmap) return nullptr;
  HDC dc = CreateCompatibleDC(screen);
  HGDIOBJ old = SelectObject(dc, bitmap);
  HBRUSH grey = CreateSolidBrush(kPlaceholder);
  const RECT all{0, 0, width, height};
  FillRect(dc, &all, grey);
  DeleteObject(grey);
  // A null or empty thumbnail leaves only the grey, which is how SetPictures makes image 0, the
  // placeholder.
  if (thumbnail && !thumbnail->Empty()) {
    const int w = thumbnail->Width(), h = thumbnail->Height();
    // The fit keeps the aspect ratio. For a 400 by 200 picture in a 96 by 72 box, fitW is min(96,
    // 144) = 96 and fitH is min(72, 48) = 48. The target then starts 12 pixels down, so the
    // picture is centred vertically.
    const int fitW = std::max(1, std::min(width, MulDiv(w, height, h)));
    const int fitH = std::max(1, std::min(height, MulDiv(h, width, w)));
    const RECT target{(width - fitW) / 2, (height - fitH) / 2, (width - fitW) / 2 + fitW, (height - fitH) / 2 + fitH};
    // HALFTONE averages source pixels when shrinking, instead of dropping rows and columns.
    SetStretchBltMode(dc, HALFTONE);
    const BITMAPINFO from = TopDownBitmapInfo(w, h, 24);
    // Row(0) is passed as the start of every row, so the pixels are read as one top-down 24-bit
    // block of w by h.
    StretchDIBits(dc, target.left, target.top, fitW, fitH, 0, 0, w, h, thumbnail->Row(0), &from, DIB_RGB_COLORS,
                  SRCCOPY);
  }
  // The old object is restored before DeleteDC so the bitmap is no longer selected into a DC when
  // the image list receives it.
  SelectObject(dc, old);
  DeleteDC(dc);
  return bitmap;
}

}  // namespace

// The window is created with this as its creation parameter, so WindowOwner can find the object.
// Messages that arrive during CreateWindowExW run before tabs_ exists.
Win32StudioWindow::Win32StudioWindow(std::string player, std::string settingsFile)
    : player_(std::move(player)), settingsFile_(std::move(settingsFile)) {
  // The program's icon is resource 1 (IDI_STUDIO), as RegisterWindowClass takes it.
  RegisterWindowClass(kWindowClass, WindowProc, true, reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1));

  HDC screen = GetDC(nullptr);
  // LOGPIXELSY is the DPI that Scaled uses, through MulDiv(pixels, dpi_, 96).
  dpi_ = GetDeviceCaps(screen, LOGPIXELSY);
  ReleaseDC(nullptr, screen);
  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof(metrics);
  SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0);
  // Every control made through Control gets this font. The destructor deletes it.
  font_ = CreateFontIndirectW(&metrics.lfMessageFont);
  messageBrush_ = CreateSolidBrush(kMessageColour);

  int width = Scaled(kDefaultWidth), height = Scaled(kDefaultHeight);
  try {
    const IniFile settings(settingsFile_);
    // A saved size below a scaled 640 by 480 is raised to that minimum. Any exception from IniFile
    // keeps the default size.
    width = std::max(Scaled(640), settings.ReadInteger("Window", "Width", width));
    height = std::max(Scaled(480), settings.ReadInteger("Window", "Height", height));
  } catch (const std::exception&) {
    // The default size.
  }
  // WS_EX_ACCEPTFILES makes dropped files arrive as WM_DROPFILES. WS_EX_CONTROLPARENT lets
  // IsDialogMessageW tab into nested child windows.
  hwnd_ = CreateWindowExW(WS_EX_CONTROLPARENT | WS_EX_ACCEPTFILES, kWindowClass, L"MorvaleSaver Studio",
                          WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, CW_USEDEFAULT, CW_USEDEFAULT, width, height, nullptr,
                          nullptr, GetModuleHandleW(nullptr), this);
  if (!hwnd_) throw std::runtime_error("cannot create the Studio's window");
  BuildMenus();
  // The controls start at a placeholder size of 10 by 10; Layout gives them their real places.
  messageBar_ = Control(hwnd_, L"EDIT", L"", ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL, 0, 0, 10, 10,
                        kMessageBar);
  messageClose_ = Control(hwnd_, L"BUTTON", L"Dismiss", BS_PUSHBUTTON, 0, 0, 10, 10, kHideMessage);
  BuildStrip();
  WindowPlacement pane;
  pane.style = WS_CHILD | WS_VISIBLE;
  pane.exStyle = WS_EX_CLIENTEDGE;
  pane.frame = RECT{0, 0, 320, 180};
  pane.parent = hwnd_;
  // The frame is only a starting size; Layout moves and resizes the preview.
  preview_ = std::make_unique<Win32BitmapWindow>(pane, "Preview");
  BuildPages();
  progressBar_ = Control(hwnd_, PROGRESS_CLASSW, L"", 0, 0, 0, 10, 10);
  // The range is 0 to 1000, so SetBuildProgress can map a fraction to a position with a single
  // multiplication.
  SendMessageW(progressBar_, PBM_SETRANGE32, 0, 1000);
  progressText_ = Control(hwnd_, L"STATIC", L"", SS_LEFTNOWORDWRAP | SS_CENTERIMAGE, 0, 0, 10, 10);
  progressCancel_ = Control(hwnd_, L"BUTTON", L"&Cancel Build", BS_PUSHBUTTON | WS_TABSTOP, 0, 0, 10, 10, kCancelBuild);
  // These stay hidden until ShowMessage or SetBuildProgress shows them.
  for (HWND w : {messageBar_, messageClose_, progressBar_, progressText_, progressCancel_}) ShowWindow(w, SW_HIDE);
  Layout();
}

Win32StudioWindow::~Win32StudioWindow() {
  // studio_ is cleared first, so any Command reached while the window is torn down returns at
  // once.
  studio_ = nullptr;
  preview_.reset();
  SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
  DestroyWindow(hwnd_);
  if (accelerators_) DestroyAcceleratorTable(accelerators_);
  // The image list and accelerator table are not owned by any window, so they are freed here.
  if (thumbnails_) ImageList_Destroy(thumbnails_);
  DeleteObject(font_);
  DeleteObject(messageBrush_);
}

void Win32StudioWindow::Attach(studio::Studio& studio) {
  studio_ = &studio;
  // RefreshSettings fills the pages from the newly attached logic. Until Attach, Command ignores
  // every id.
  RefreshSettings();
}

void Win32StudioWindow::Show(int how) {
  ShowWindow(hwnd_, how);
  UpdateWindow(hwnd_);
  // Focus starts in the strip, so Delete and Ctrl+A act on pictures right away.
  SetFocus(strip_);
}

HWND Win32StudioWindow::Control(HWND parent, const wchar_t* className, const std::wstring& text, DWORD style, int x,
                                int y, int w, int h, int id) {
  // The id is passed in the menu parameter, which is how a child window gets its control id.
  // WM_COPYDATA and WM_COMMAND use that id to identify the control.
  HWND control = CreateWindowExW(0, className, text.c_str(), WS_CHILD | WS_VISIBLE | style, x, y, w, h, parent,
                                 reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleW(nullptr), nullptr);
  SendMessageW(control, WM_SETFONT, WPARAM(font_), FALSE);
  return control;
}

// ---- menus and keys ----

void Win32StudioWindow::BuildMenus() {
  // SetMenu hands menu_ to the window. editMenu_ is kept so SetCommands can relabel Undo and Redo.
  menu_ = CreateMenu();
  AppendMenuW(menu_, MF_POPUP, UINT_PTR(Submenu({{L"&New\tCtrl+N", kNew},
                                                  {L"&Open…\tCtrl+O", kOpen},
                                                  {L"&Save\tCtrl+S", kSave},
                                                  {L"Save &As…\tShift+Ctrl+S", kSaveAs},
                                                  {nullptr, 0},
                                                  {L"E&xit\tCtrl+Q", kQuit}})),
              L"&File");
  editMenu_ = Submenu({{L"&Undo\tCtrl+Z", kUndo},
                       {L"&Redo\tShift+Ctrl+Z", kRedo},
                       {nullptr, 0},
                       {L"Re&move Pictures\tDel", kRemove},
                       {L"Select &All\tCtrl+A", kSelectAll}});
  AppendMenuW(menu_, MF_POPUP, UINT_PTR(editMenu_), L"&Edit");
  AppendMenuW(menu_, MF_POPUP, UINT_PTR(Submenu({{L"&Add Pictures…\tCtrl+I", kAddPictures},
                                                  {L"Add &Folder…\tShift+Ctrl+I", kAddFolder},
                                                  {nullptr, 0},
                                                  {L"Sort by &Name", kSortByName},
                                                  {L"Sort by &Time Taken", kSortByTime}})),
              L"&Pictures");
  AppendMenuW(menu_, MF_POPUP, UINT_PTR(Submenu({{L"&Play\tF5", kPlay},
                                                  {L"&Build Screen Saver\tCtrl+B", kBuild},
                                                  {L"&Install Screen Saver", kInstall}})),
              L"&Show");
  SetMenu(hwnd_, menu_);
  // SetCommands enables or greys each id in these lists according to the CommandState.
  needSelectionMenu_ = {kRemove};
  needPicturesMenu_ = {kSortByName, kSortByTime, kPlay};
  idleOnlyMenu_ = {kBuild, kInstall};

  // Ctrl+Y maps to kRedoY, a second id that Command treats as Redo, so the menu shows only one
  // Redo item. Delete and Ctrl+A are missing on purpose: PreTranslate gives them to the strip
  // only.
  ACCEL keys[] = {
      {FCONTROL | FVIRTKEY, 'N', kNew},           {FCONTROL | FVIRTKEY, 'O', kOpen},
      {FCONTROL | FVIRTKEY, 'S', kSave},          {FCONTROL | FSHIFT | FVIRTKEY, 'S', kSaveAs},
      {FCONTROL | FVIRTKEY, 'Q', kQuit},          {FCONTROL | FVIRTKEY, 'Z', kUndo},
      {FCONTROL | FSHIFT | FVIRTKEY, 'Z', kRedo}, {FCONTROL | FVIRTKEY, 'Y', kRedoY},
      {FCONTROL | FVIRTKEY, 'I', kAddPictures},   {FCONTROL | FSHIFT | FVIRTKEY, 'I', kAddFolder},
      {FVIRTKEY, VK_F5, kPlay},                   {FCONTROL | FVIRTKEY, 'B', kBuild},
  };
  accelerators_ = CreateAcceleratorTableW(keys, int(std::size(keys)));
}

bool Win32StudioWindow::PreTranslate(MSG& msg) {
  // Only messages for this window or its children are handled. Everything else, including messages
  // while the window is hidden, goes on to normal dispatch.
  if (!IsWindowVisible(hwnd_) || (msg.hwnd != hwnd_ && !IsChild(hwnd_, msg.hwnd))) return false;
  const bool control = GetKeyState(VK_CONTROL) & 0x8000;
  if (msg.message == WM_KEYDOWN && msg.hwnd == strip_) {
    // Delete and Ctrl+A belong to the strip: in a text field they edit the text.
    if (msg.wParam == VK_DELETE) {
      Command(kRemove);
      return true;
    }
    if (msg.wParam == 'A' && control) {
      Command(kSelectAll);
      return true;
    }
  }
  // Ctrl+Tab and Ctrl+Page Down go to the next tab, with Shift or Page Up to the one before.
  if (msg.message == WM_KEYDOWN && control && (msg.wParam == VK_TAB || msg.wParam == VK_NEXT || msg.wParam == VK_PRIOR)) {
    const bool back = msg.wParam == VK_PRIOR || (msg.wParam == VK_TAB && (GetKeyState(VK_SHIFT) & 0x8000));
    // kPages is the number of pages, five here, so going back from page 0 gives (0 + 4) % 5 = 4,
    // and going forward from 4 gives 0.
    ShowPage((page_ + (back ? kPages - 1 : 1)) % kPages);
    return true;
  }
  // Accelerators are tried before IsDialogMessageW, so the program's keys win over dialog
  // navigation. Whatever remains, such as Tab or Enter, becomes control navigation or IDOK.
  if (TranslateAcceleratorW(hwnd_, accelerators_, &msg)) return true;
  return IsDialogMessageW(hwnd_, &msg) != FALSE;
}

void Win32StudioWindow::Command(int id) {
  // Before Attach, or after the destructor starts, every command is ignored. OpenProject,
  // ChooseFilesToAdd and Install rely on this check, because they use studio_ directly.
  if (!studio_) return;
  switch (id) {
    case kNew: studio_->New(); break;
    case kOpen: OpenProject(); break;
    case kSave: studio_->Save(); break;
    case kSaveAs: studio_->SaveAs(); break;
    // Quit takes the same path as the close box, so the Studio can still cancel it.
    case kQuit: Closing(); break;
    case kUndo: studio_->Undo(); break;
    case kRedo:
    case kRedoY: studio_->Redo(); break;
    case kRemove: studio_->RemoveSelected(); break;
    case kSelectAll: {
      std::vector<std::size_t> all(rows_.size());
      // Select All sends the indices 0 to n-1 to the logic and to the strip. SetSelection
      // suppresses the echo that would otherwise be posted back.
      for (std::size_t i = 0; i < all.size(); ++i) all[i] = i;
      studio_->Select(all);
      SetSelection(all);
      break;
    }
    case kAddPictures: ChooseFilesToAdd(false); break;
    case kAddFolder: ChooseFilesToAdd(true); break;
    case kSortByName: studio_->Sort(pack::PhotoOrder::Name); break;
    case kSortByTime: studio_->Sort(pack::PhotoOrder::Taken); break;
    case kPlay: studio_->Play(); break;
    case kBuild:
      // Build and Install are ignored while a build runs, even when reached by a key whose menu
      // item is greyed.
      if (!building_) studio_->Build();
      break;
    case kInstall:
      if (!building_) Install();
      break;
    case kCancelBuild: studio_->CancelBuild(); break;
    case kHideMessage: ShowMessage(""); break;
    default: break;
  }
}

// ---- the strip ----

void Win32StudioWindow::BuildStrip() {
  // LVS_OWNERDATA makes this a virtual list that holds only a count. Notify supplies each row's
  // text and image on demand from rowText_ and rowImage_.
  strip_ = CreateWindowExW(WS_EX_CLIENTEDGE, WC_LISTVIEWW, L"",
                           WS_CHILD | WS_VISIBLE | WS_TABSTOP | LVS_REPORT | LVS_OWNERDATA | LVS_SHOWSELALWAYS, 0, 0, 10,
                           10, hwnd_, reinterpret_cast<HMENU>(static_cast<INT_PTR>(kStrip)), GetModuleHandleW(nullptr),
                           nullptr);
  SendMessageW(strip_, WM_SETFONT, WPARAM(font_), FALSE);
  ListView_SetExtendedListViewStyle(strip_, LVS_EX_FULLROWSELECT | LVS_EX_DOUBLEBUFFER);
  // The image list starts with room for 64 images and grows by 64 at a time.
  thumbnails_ = ImageList_Create(Scaled(kThumbWidth), Scaled(kThumbHeight), ILC_COLOR24, 64, 64);
  ListView_SetImageList(strip_, thumbnails_, LVSIL_SMALL);
  LVCOLUMNW column{};
  column.mask = LVCF_TEXT | LVCF_WIDTH;
  column.pszText = const_cast<wchar_t*>(L"Picture");
  column.cx = Scaled(kThumbWidth + 130);
  SendMessageW(strip_, LVM_INSERTCOLUMNW, 0, reinterpret_cast<LPARAM>(&column));
  column.pszText = const_cast<wchar_t*>(L"Shown");
  column.cx = Scaled(150);
  SendMessageW(strip_, LVM_INSERTCOLUMNW, 1, reinterpret_cast<LPARAM>(&column));
}

void Win32StudioWindow::SetPictures(const std::vector<studio::PictureRow>& rows) {
  // rowText_ holds two strings per row, the name then the detail, so row r's text is at 2r and
  // 2r+1.
  rows_ = rows;
  rowText_.clear();
  for (const studio::PictureRow& r : rows_) {
    rowText_.push_back(ToWide(r.name));
    rowText_.push_back(ToWide(r.detail));
  }
  ImageList_RemoveAll(thumbnails_);
  HDC screen = GetDC(nullptr);
  HBITMAP placeholder = ThumbnailBitmap(screen, nullptr, Scaled(kThumbWidth), Scaled(kThumbHeight));
  ReleaseDC(nullptr, screen);
  // Rebuilding restarts the image list with only the placeholder at index 0. Every row points at
  // it until its thumbnail arrives.
  ImageList_Add(thumbnails_, placeholder, nullptr);
  DeleteObject(placeholder);
  rowImage_.assign(rows_.size(), 0);
  // Changing the item count can send change notifications. The flag stops them from posting a
  // selection back to the logic.
  settingSelection_ = true;
  ListView_SetItemCountEx(strip_, int(rows_.size()), LVSICF_NOSCROLL);
  settingSelection_ = false;
  InvalidateRect(strip_, nullptr, FALSE);
}

void Win32StudioWindow::SetThumbnail(std::size_t index, const Bitmap& thumbnail) {
  // A thumbnail for a row that no longer exists, for example after the rows shrank, is dropped.
  if (index >= rowImage_.size()) return;
  HDC screen = GetDC(nullptr);
  HBITMAP made = ThumbnailBitmap(screen, &thumbnail, Scaled(kThumbWidth), Scaled(kThumbHeight));
  ReleaseDC(nullptr, screen);
  if (!made) return;
  // Index 0 is the shared placeholder, so a row at 0 gets a new image. Later thumbnails for the
  // same row replace that image in place.
  if (rowImage_[index] > 0) ImageList_Replace(thumbnails_, rowImage_[index], made, nullptr);
  else rowImage_[index] = ImageList_Add(thumbnails_, made, nullptr);
  // The image list keeps its own copy of the picture, so the bitmap is freed here.
  DeleteObject(made);
  ListView_RedrawItems(strip_, int(index), int(index));
}

void Win32StudioWindow::SetSelection(const std::vector<std::size_t>& selected) {
  settingSelection_ = true;
  // Index -1 clears selection and focus on every item before the new set is applied.
  ListView_SetItemState(strip_, -1, 0, LVIS_SELECTED | LVIS_FOCUSED);
  for (std::size_t i : selected) ListView_SetItemState(strip_, int(i), LVIS_SELECTED, LVIS_SELECTED);
  if (!selected.empty()) {
    // The first index in the list gets the focus and is scrolled into view.
    ListView_SetItemState(strip_, int(selected.front()), LVIS_FOCUSED, LVIS_FOCUSED);
    ListView_EnsureVisible(strip_, int(selected.front()), FALSE);
  }
  settingSelection_ = false;
}

void Win32StudioWindow::SelectionChanged() {
  // The flag is cleared first, so changes made after this point can post another update.
  selectionPending_ = false;
  if (!studio_) return;
  std::vector<std::size_t> selected;
  // The selected indices are collected in ascending order. Select is called only when they differ
  // from the logic's selection, so an echo of SetSelection costs nothing.
  for (int i = ListView_GetNextItem(strip_, -1, LVNI_SELECTED); i >= 0; i = ListView_GetNextItem(strip_, i, LVNI_SELECTED))
    selected.push_back(std::size_t(i));
  if (selected != studio_->Selection()) studio_->Select(selected);
}

void Win32StudioWindow::FinishDrag(POINT screenPoint) {
  dragging_ = false;
  ReleaseCapture();
  SetCursor(LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW)));
  POINT p = screenPoint;
  ScreenToClient(strip_, &p);
  RECT client;
  GetClientRect(strip_, &client);
  // A drop outside the strip's client area, or with no Studio attached, ends the drag without
  // moving anything.
  if (!PtInRect(&client, p) || !studio_) return;
  LVHITTESTINFO hit{};
  hit.pt = p;
  const int item = ListView_HitTest(strip_, &hit);
  std::size_t before = rows_.size();
  if (item >= 0) {
    RECT r;
    ListView_GetItemRect(strip_, item, &r, LVIR_BOUNDS);
    // A drop on the lower half of a row inserts after that row. For row 3 spanning 100 to 180 the
    // midpoint is 140, so y 150 gives 4 and y 120 gives 3. A drop below the last row gives
    // rows_.size(), the end.
    before = std::size_t(item) + (p.y > (r.top + r.bottom) / 2 ? 1 : 0);
  }
  studio_->MoveSelected(before);
}

void Win32StudioWindow::FilesDropped(HDROP drop) {
  std::vector<std::string> files, folders;
  // Index 0xFFFFFFFF asks DragQueryFileW for the number of dropped names.
  const UINT count = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
  for (UINT i = 0; i < count; ++i) {
    // The buffer holds the length plus one for the terminator, then shrinks to the length actually
    // copied.
    std::wstring name(DragQueryFileW(drop, i, nullptr, 0) + 1, L'\0');
    name.resize(DragQueryFileW(drop, i, name.data(), UINT(name.size())));
    const std::string path = ToUtf8(name);
    (DirectoryExists(path) ? folders : files).push_back(path);
  }
  // The drop handle is released before the Studio check, so it is freed even when nothing is
  // added.
  DragFinish(drop);
  if (!studio_) return;
  // Each folder is added separately, then all the plain files in one call.
  for (const std::string& folder : folders) studio_->AddFolder(folder);
  if (!files.empty()) studio_->AddFiles(files);
}

void Win32StudioWindow::Notify(NMHDR* header) {
  if (header->idFrom == kStrip) {
    switch (header->code) {
      case LVN_GETDISPINFOW: {
        LVITEMW& item = reinterpret_cast<NMLVDISPINFOW*>(header)->item;
        const std::size_t row = std::size_t(item.iItem);
        // The list can ask about a row that rows_ no longer holds; such requests get no text.
        if (row >= rows_.size()) return;
        if (item.mask & LVIF_TEXT) {
          // Subitem 1 is the Shown column and takes the detail; other subitems take the name.
          // lstrcpynW truncates to the buffer the list provides.
          const std::wstring& text = rowText_[row * 2 + (item.iSubItem == 1 ? 1 : 0)];
          lstrcpynW(item.pszText, text.c_str(), item.cchTextMax);
        }
        if (item.mask & LVIF_IMAGE) item.iImage = rowImage_[row];
        return;
      }
      case LVN_ITEMCHANGED:
      case LVN_ODSTATECHANGED:
        // Change notifications while this window sets the selection, or while an update is already
        // posted, are not posted again.
        if (!settingSelection_ && !selectionPending_) {
          selectionPending_ = true;
          PostMessageW(hwnd_, kSelectionMessage, 0, 0);
        }
        return;
      case LVN_BEGINDRAG:
        dragging_ = true;
        // Capturing the mouse sends WM_MOUSEMOVE and WM_LBUTTONUP to Handle even when the pointer
        // leaves the strip.
        SetCapture(hwnd_);
        SetCursor(LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_SIZENS)));
        return;
      default: return;
    }
  }
  if (header->idFrom == kStyleList && header->code == LVN_ITEMCHANGED) {
    StyleTicked(*reinterpret_cast<NMLISTVIEW*>(header));
    return;
  }
  if (header->idFrom == kTabs && header->code == TCN_SELCHANGE) ShowPage(TabCtrl_GetCurSel(tabs_));
}

// ---- layout ----

void Win32StudioWindow::Layout() {
  RECT client;
  GetClientRect(hwnd_, &client);
  const int gap = Scaled(6);
  // The message bar takes space from the top, and the build's progress row takes space from the
  // bottom.
  int top = 0, bottom = client.bottom;
  if (!message_.empty()) {
    const int h = Scaled(54);
    MoveWindow(messageBar_, gap, gap, client.right - Scaled(100) - 2 * gap, h, TRUE);
    MoveWindow(messageClose_, client.right - Scaled(100), gap + (h - Scaled(26)) / 2, Scaled(100) - gap, Scaled(26), TRUE);
    top = h + gap;
  }
  if (building_) {
    const int h = Scaled(26);
    bottom -= h + gap;
    const int cancel = Scaled(110);
    MoveWindow(progressBar_, gap, bottom, Scaled(300), h, TRUE);
    MoveWindow(progressText_, gap * 2 + Scaled(300), bottom, client.right - Scaled(300) - cancel - gap * 4, h, TRUE);
    MoveWindow(progressCancel_, client.right - cancel - gap, bottom, cancel, h, TRUE);
  }
  // The strip takes a scaled 400 pixels, or a third of the width if that is less.
  const int stripWidth = std::min(Scaled(400), int(client.right) / 3);
  MoveWindow(strip_, gap, top + gap, stripWidth, std::max(0, bottom - top - 2 * gap), TRUE);

  const int left = stripWidth + 2 * gap, width = std::max(1, int(client.right) - left - gap);
  const int tabHeight = Scaled(330);
  // The preview keeps a 16:9 shape under a fixed tab height. For a 1180 by 700 client at 96 DPI
  // with no message or build, the strip is 393 and width is 769. The preview height is min(432,
  // 700 - 348) = 352 and its width is 625, placed 72 pixels in from the right side of the strip.
  const int previewHeight = std::max(Scaled(120), std::min(width * 9 / 16, int(bottom - top) - tabHeight - 3 * gap));
  const int previewWidth = std::min(width, previewHeight * 16 / 9);
  MoveWindow(preview_->Handle(), left + (width - previewWidth) / 2, top + gap, previewWidth, previewHeight, TRUE);
  const int tabTop = top + previewHeight + 2 * gap;
  MoveWindow(tabs_, left, tabTop, width, std::max(0, bottom - tabTop - gap), TRUE);
  RECT inside{left, tabTop, left + width, std::max(tabTop, bottom - gap)};
  // With FALSE, TabCtrl_AdjustRect shrinks the rectangle from the whole tab control to its display
  // area, and the pages fill that area.
  TabCtrl_AdjustRect(tabs_, FALSE, &inside);
  for (HWND page : pages_)
    SetWindowPos(page, HWND_TOP, inside.left, inside.top, inside.right - inside.left, inside.bottom - inside.top, 0);
  LayoutMusicStylesPage(inside.right - inside.left, inside.bottom - inside.top);
  // The problems fill their page; the strip's second column the rest of the strip.
  MoveWindow(problems_, gap, gap, std::max(0, int(inside.right - inside.left) - 2 * gap),
             std::max(0, int(inside.bottom - inside.top) - 2 * gap), TRUE);
  RECT list;
  GetClientRect(strip_, &list);
  // Column 1 fills whatever column 0 leaves, but never narrower than a scaled 80.
  ListView_SetColumnWidth(strip_, 1, std::max(Scaled(80), int(list.right) - ListView_GetColumnWidth(strip_, 0)));
}

void Win32StudioWindow::ShowPage(int page) {
  // page_ is recorded so the Ctrl+Tab cycling in PreTranslate starts from the page shown.
  page_ = page;
  TabCtrl_SetCurSel(tabs_, page);
  for (int i = 0; i < kPages; ++i) ShowWindow(pages_[i], i == page ? SW_SHOW : SW_HIDE);
}

// ---- messages ----

LRESULT CALLBACK Win32StudioWindow::WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* self = WindowOwner<Win32StudioWindow>(hwnd, message, lParam);
  // Messages that come before WindowOwner can find the object go to the default procedure.
  if (!self) return DefWindowProcW(hwnd, message, wParam, lParam);
  // hwnd_ is taken from each message, so it is valid for messages that arrive inside
  // CreateWindowExW before that call returns.
  self->hwnd_ = hwnd;
  return self->Handle(message, wParam, lParam);
}

LRESULT Win32StudioWindow::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_SIZE:
      // tabs_ is null until BuildPages runs, so a WM_SIZE during window creation skips Layout.
      if (tabs_) Layout();
      return 0;
    case WM_GETMINMAXINFO:
      reinterpret_cast<MINMAXINFO*>(lParam)->ptMinTrackSize = POINT{Scaled(760), Scaled(560)};
      return 0;
    case WM_COMMAND: {
      const int id = LOWORD(wParam), code = HIWORD(wParam);
      // Ids from kFirstBinding upward are bound controls, and id - kFirstBinding indexes
      // bindings_. Only each kind's finishing event commits. While refreshing_ is nonzero the
      // logic itself is setting the controls, so nothing is committed.
      if (id >= kFirstBinding) {
        const Binding& b = bindings_[std::size_t(id - kFirstBinding)];
        const bool commit = (b.kind == Binding::Choice && code == CBN_SELCHANGE) ||
                            ((b.kind == Binding::Text || b.kind == Binding::Number) && code == EN_KILLFOCUS) ||
                            ((b.kind == Binding::Check || b.kind == Binding::Colour || b.kind == Binding::File) &&
                             code == BN_CLICKED);
        if (commit && !refreshing_) Commit(id);
        return 0;
      }
      // IsDialogMessageW turns Enter into IDOK. The focused bound field is committed without
      // waiting for it to lose focus.
      if (id == IDOK) {  // Enter in a field: its value is taken at once
        const int focused = GetDlgCtrlID(GetFocus());
        if (focused >= kFirstBinding) Commit(focused);
        return 0;
      }
      if (id == kProblems && (code == LBN_SELCHANGE || code == LBN_DBLCLK)) {
        const int index = int(SendMessageW(problems_, LB_GETCURSEL, 0, 0));
        // A click or double click shows that problem. An empty list selection (-1) or a stale
        // index is ignored.
        if (studio_ && index >= 0 && std::size_t(index) < problemList_.size()) studio_->ShowProblem(std::size_t(index));
        return 0;
      }
      // Ids after kMusicList up to kStylesNone belong to the music and styles page, which acts on
      // clicks only.
      if (id > kMusicList && id <= kStylesNone) {
        if (code == BN_CLICKED) MusicAndStylesCommand(id);
        return 0;
      }
      Command(id);
      return 0;
    }
    case WM_VSCROLL: {  // an up-down beside a number field
      const auto found = bindingOfSpin_.find(reinterpret_cast<HWND>(lParam));
      // An up-down control commits its buddy's binding once, when the thumb position settles.
      if (found != bindingOfSpin_.end() && LOWORD(wParam) == SB_THUMBPOSITION && !refreshing_)
        Commit(kFirstBinding + found->second);
      return 0;
    }
    case WM_NOTIFY:
      Notify(reinterpret_cast<NMHDR*>(lParam));
      return 0;
    case WM_DRAWITEM:
      DrawColourButton(*reinterpret_cast<DRAWITEMSTRUCT*>(lParam));
      // Owner-drawn colour buttons draw themselves; TRUE reports the item as drawn.
      return TRUE;
    case WM_CTLCOLORSTATIC:
      // The read-only edit asks for its colours with WM_CTLCOLORSTATIC. Only the message bar gets
      // the pale colour; other statics fall through to the default.
      if (reinterpret_cast<HWND>(lParam) == messageBar_) {
        SetBkColor(reinterpret_cast<HDC>(wParam), kMessageColour);
        return reinterpret_cast<LRESULT>(messageBrush_);
      }
      break;
    case WM_MOUSEMOVE:
      // The resize cursor is set again on each move, so the drag keeps showing it.
      if (dragging_) SetCursor(LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_SIZENS)));
      return 0;
    case WM_LBUTTONUP:
      if (dragging_) {
        POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        // With capture the point is in this window's client coordinates. FinishDrag expects screen
        // coordinates and converts them to the strip's own.
        ClientToScreen(hwnd_, &p);
        FinishDrag(p);
      }
      return 0;
    case WM_CAPTURECHANGED:
      // If something else takes the capture, the drag ends with no move.
      dragging_ = false;
      return 0;
    case WM_DROPFILES:
      FilesDropped(reinterpret_cast<HDROP>(wParam));
      return 0;
    case WM_COPYDATA: {
      const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
      // The payload is read as exactly cbData bytes, so no terminator is needed.
      const std::string reply = TestCommand(std::string(static_cast<const char*>(data->lpData), data->cbData));
      // The answer goes back to the sender's window the same way.
      const COPYDATASTRUCT answer{data->dwData, DWORD(reply.size()), const_cast<char*>(reply.data())};
      // The reply goes back to the window named in wParam, with the same dwData. SendMessageW is
      // synchronous, so the reply buffer lives until the receiver has read it.
      if (IsWindow(reinterpret_cast<HWND>(wParam)))
        SendMessageW(reinterpret_cast<HWND>(wParam), WM_COPYDATA, WPARAM(hwnd_), reinterpret_cast<LPARAM>(&answer));
      return TRUE;
    }
    case WM_CLOSE:
      // DefWindowProcW is not reached, so closing never destroys the window here. Closing decides
      // whether it is only hidden.
      Closing();
      return 0;
    default:
      if (message == kSelectionMessage) {
        SelectionChanged();
        return 0;
      }
      break;
  }
  return DefWindowProcW(hwnd_, message, wParam, lParam);
}

// ---- commands, messages, questions ----

void Win32StudioWindow::SetTitle(const std::string& title) { SetWindowTextW(hwnd_, ToWide(title).c_str()); }

// With undoName "Sort", the label reads "&Undo Sort\tCtrl+Z". With an empty name it reads
// "&Undo\tCtrl+Z", and the item is greyed.
void Win32StudioWindow::SetCommands(const studio::CommandState& state) {
  const auto label = [](const wchar_t* verb, const std::string& name, const wchar_t* key) {
    return std::wstring(verb) + (name.empty() ? L"" : L" " + ToWide(name)) + L"\t" + key;
  };
  const std::wstring undo = label(L"&Undo", state.undoName, L"Ctrl+Z");
  const std::wstring redo = label(L"&Redo", state.redoName, L"Shift+Ctrl+Z");
  ModifyMenuW(editMenu_, kUndo, MF_BYCOMMAND | MF_STRING, kUndo, undo.c_str());
  ModifyMenuW(editMenu_, kRedo, MF_BYCOMMAND | MF_STRING, kRedo, redo.c_str());
  const auto enable = [&](int id, bool on) { EnableMenuItem(menu_, UINT(id), MF_BYCOMMAND | (on ? MF_ENABLED : MF_GRAYED)); };
  enable(kUndo, !state.undoName.empty());
  enable(kRedo, !state.redoName.empty());
  for (int id : needSelectionMenu_) enable(id, state.haveSelection);
  for (int id : needPicturesMenu_) enable(id, state.havePictures);
  for (int id : idleOnlyMenu_) enable(id, !state.building);
  haveSelection_ = state.haveSelection;
  // Each control in needSelection_ is enabled only while pictures are selected.
  for (HWND control : needSelection_) EnableWindow(control, state.haveSelection);
  building_ = state.building;
}

void Win32StudioWindow::ShowMessage(const std::string& text) {
  // Layout runs only when the bar appears or disappears, not when the text merely changes.
  const bool changed = text.empty() != message_.empty();
  message_ = text;
  std::wstring wide = ToWide(text);
  // An edit control breaks lines at CR LF only.
  std::wstring shown;
  for (wchar_t c : wide) {
    if (c == L'\n') shown += L'\r';
    shown += c;
  }
  SetWindowTextW(messageBar_, shown.c_str());
  // Empty text hides both the bar and its Dismiss button. Dismiss sends kHideMessage, which calls
  // ShowMessage("").
  ShowWindow(messageBar_, text.empty() ? SW_HIDE : SW_SHOW);
  ShowWindow(messageClose_, text.empty() ? SW_HIDE : SW_SHOW);
  if (changed) Layout();
}

void Win32StudioWindow::SetBuildProgress(std::optional<double> fraction, const std::string& text) {
  const bool shown = fraction.has_value();
  // As with the message bar, Layout runs only when the progress row appears or disappears.
  const bool changed = shown != IsWindowVisible(progressBar_);
  for (HWND w : {progressBar_, progressText_, progressCancel_}) ShowWindow(w, shown ? SW_SHOW : SW_HIDE);
  // building_ is also set here, so Build and Install stay blocked while progress is shown, even
  // before SetCommands.
  building_ = shown;
  if (shown) {
    // The fraction is clamped first, so 0.25 becomes 250 and 1.3 becomes 1000.
    SendMessageW(progressBar_, PBM_SETPOS, WPARAM(std::clamp(*fraction, 0.0, 1.0) * 1000), 0);
    SetWindowTextW(progressText_, ToWide(text).c_str());
  }
  if (changed) Layout();
}

studio::SaveQuestion Win32StudioWindow::AskToSaveChanges(const std::string& projectName) {
  const std::wstring question =
      L"Save the changes to \u201C" + ToWide(projectName) + L"\u201D first?\n\nIf you don't save, your changes are lost.";
  switch (MessageBoxW(hwnd_, question.c_str(), L"MorvaleSaver Studio", MB_YESNOCANCEL | MB_ICONWARNING)) {
    case IDYES: return studio::SaveQuestion::Save;
    case IDNO: return studio::SaveQuestion::Discard;
    // Closing the box returns IDCANCEL, which also maps to Cancel.
    default: return studio::SaveQuestion::Cancel;
  }
}

std::optional<std::string> Win32StudioWindow::ChooseProjectPath() {
  return ChooseFileToSave(hwnd_, L"Save Project", L"My Screen Saver.ini");
}

void Win32StudioWindow::OpenProject() {
  // Cancelling the dialog gives no path and opens nothing.
  if (const auto path = ChooseFileToOpen(hwnd_, FileKind::Project, L"Open Project")) studio_->Open(*path);
}

void Win32StudioWindow::ChooseFilesToAdd(bool folder) {
  if (folder) {
    if (const auto dir = ChooseFolder(hwnd_, L"Add a Folder of Pictures")) studio_->AddFolder(*dir);
    return;
  }
  const std::vector<std::string> chosen = ChooseFilesToOpen(hwnd_, L"Add Pictures");
  if (!chosen.empty()) studio_->AddFiles(chosen);
}

void Win32StudioWindow::StartPlayer(const std::string& testRunDirectory) {
  std::string why;
  // When the player cannot start, the reason appears in the message bar.
  if (!StartPlayerWithTempDirectory(player_, testRunDirectory, why))
    ShowMessage("Cannot start the player " + player_ + ": " + why + ". Start MorvaleStudio.exe again.");
}

void Win32StudioWindow::Install() {
  std::string scr;
  // The last target whose output ends in .scr is the one installed.
  for (const pack::PackageTarget& target : studio_->BuildTargets())
    if (PathFromUtf8(target.outPath).extension() == ".scr") scr = target.outPath;
  // If no such target exists, or it has not been built yet, the person is told to build first.
  if (scr.empty() || !FileExists(scr)) {
    ShowMessage("Build the screen saver first (Show, Build Screen Saver), then install it.");
    return;
  }
  try {
    const std::string installed = InstallScreenSaver(scr);
    ShowMessage("Installed " + installed + " as your screen saver." +
                (OpenScreenSaverSettings() ? " The Screen Saver settings are open to try it."
                                           : " Open Settings, Personalisation, Lock screen, Screen saver to try it."));
  } catch (const std::exception& e) {
    ShowMessage(std::string("The screen saver was not installed: ") + e.what() + ".");
  }
}

// ---- closing ----

void Win32StudioWindow::Closing() {
  // The Studio can refuse, for example when the save question is cancelled. The window then stays
  // as it is.
  if (studio_ && !studio_->Close()) return;
  RememberSize();
  // The window is only hidden. The owner reacts through OnClosed, and the destructor destroys the
  // window.
  ShowWindow(hwnd_, SW_HIDE);
  if (OnClosed) OnClosed();
}

void Win32StudioWindow::RememberSize() {
  WINDOWPLACEMENT placement{};
  placement.length = sizeof(placement);
  if (!GetWindowPlacement(hwnd_, &placement)) return;
  // rcNormalPosition is the restored size, so a maximised window still saves its normal size. A
  // rectangle from 100,50 to 1280,810 saves 1180 by 760.
  const RECT& r = placement.rcNormalPosition;
  try {
    // The settings folder is created first, since the file may be new. Any failure leaves the
    // stored size as it was.
    MakeDirectories(Utf8FromPath(PathFromUtf8(settingsFile_).parent_path()));
    IniFile settings(settingsFile_);
    settings.WriteInteger("Window", "Width", r.right - r.left);
    settings.WriteInteger("Window", "Height", r.bottom - r.top);
  } catch (const std::exception&) {
    // The next start opens at the default size.
  }
}

}  // namespace morvale
