/*
 * Wraps the Windows common dialogs the Studio uses: one shared OPENFILENAMEW set-up serves open,
 * multi-open and save, each giving the wide path back as UTF-8, and a shell folder browser and the
 * colour chooser stand beside them. Each file call fills a zeroed wide buffer that the dialog
 * writes into, and the choice is read back from that buffer after the dialog returns true. On
 * cancel or failure the result is nullopt, or an empty vector for several files.
 */
#include "backends/win32studio/FileDialogs.h"

#include <commdlg.h>
#include <shlobj.h>

#include <filesystem>

#include "backends/win32/WideText.h"

namespace morvale {
namespace {

// Filters: pairs of a name and its patterns, each ended by a zero, the list by another.
const wchar_t* FilterOf(FileKind kind) {
  // The literals carry embedded zeros, and the compiler adds one more at the end, which gives the
  // double zero that ends the list.
  switch (kind) {
    case FileKind::Project: return L"Studio projects (*.ini)\0*.ini\0All files\0*.*\0";
    case FileKind::Pictures:
      return L"Pictures\0*.jpg;*.jpeg;*.jpe;*.png;*.webp;*.gif;*.bmp;*.tif;*.tiff;*.heic;*.heif\0All files\0*.*\0";
    case FileKind::Sound: return L"Sounds\0*.wav;*.mp3;*.mid;*.midi;*.wma\0All files\0*.*\0";
    case FileKind::Music: return L"Music (WAV, MP3, WMA, OGG, FLAC, MIDI)\0*.wav;*.mp3;*.wma;*.ogg;*.flac;*.mid;*.midi\0All files\0*.*\0";
    case FileKind::Any: return L"Text files\0*.txt\0All files\0*.*\0";
  }
  // Reached only for a value outside the enumeration, since every enumerator returns above.
  return L"All files\0*.*\0";
}

// The caller must keep buffer alive until the dialog returns, because lpstrFile points into it and
// nMaxFile tells the dialog how many characters it may write, terminator included. OFN_NOCHANGEDIR
// leaves the process's current directory as it was.
OPENFILENAMEW Dialog(HWND owner, const wchar_t* title, FileKind kind, std::wstring& buffer) {
  OPENFILENAMEW ofn{};
  ofn.lStructSize = sizeof(ofn);
  ofn.hwndOwner = owner;
  ofn.lpstrFilter = FilterOf(kind);
  ofn.lpstrFile = buffer.data();
  ofn.nMaxFile = DWORD(buffer.size());
  ofn.lpstrTitle = title;
  ofn.Flags = OFN_EXPLORER | OFN_NOCHANGEDIR | OFN_HIDEREADONLY;
  return ofn;
}

}  // namespace

std::optional<std::string> ChooseFileToOpen(HWND owner, FileKind kind, const wchar_t* title) {
  // 32768 wide characters gives room for the longest extended-length path Windows accepts.
  std::wstring buffer(32768, L'\0');
  OPENFILENAMEW ofn = Dialog(owner, title, kind, buffer);
  ofn.Flags |= OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST;
  if (!GetOpenFileNameW(&ofn)) return std::nullopt;
  return ToUtf8(buffer.c_str());
}

std::vector<std::string> ChooseFilesToOpen(HWND owner, const wchar_t* title, FileKind kind) {
  std::wstring buffer(1 << 20, L'\0');  // room for a thousand long names
  OPENFILENAMEW ofn = Dialog(owner, title, kind, buffer);
  ofn.Flags |= OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_ALLOWMULTISELECT;
  std::vector<std::string> chosen;
  if (!GetOpenFileNameW(&ofn)) return chosen;
  // One file: its whole path. Several: the folder, then each name, each ended by a zero.
  const std::wstring first = buffer.c_str();
  // The second string starts one past the first string's zero. When it is empty, only one file was
  // picked and first is its full path.
  const wchar_t* name = buffer.c_str() + first.size() + 1;
  if (!*name) return {ToUtf8(first)};
  // Example: first is C:\Music, followed by a.mp3 and b.mp3, which gives C:\Music\a.mp3 and
  // C:\Music\b.mp3. The loop stops at the empty string that ends the list.
  for (; *name; name += std::wcslen(name) + 1) chosen.push_back(ToUtf8((std::filesystem::path(first) / name).wstring()));
  return chosen;
}

std::optional<std::string> ChooseFileToSave(HWND owner, const wchar_t* title, const wchar_t* suggestedName) {
  std::wstring buffer(32768, L'\0');
  // The suggested name is copied over the start of the zero-filled buffer, so the dialog opens
  // with it in the name field; the zeros after it end it.
  buffer.replace(0, std::wcslen(suggestedName), suggestedName);
  OPENFILENAMEW ofn = Dialog(owner, title, FileKind::Project, buffer);
  // Uses the Project filter, and a name typed with no extension gets .ini added.
  ofn.lpstrDefExt = L"ini";
  ofn.Flags |= OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST;
  if (!GetSaveFileNameW(&ofn)) return std::nullopt;
  return ToUtf8(buffer.c_str());
}

std::optional<std::string> ChooseFolder(HWND owner, const wchar_t* title) {
  BROWSEINFOW info{};
  info.hwndOwner = owner;
  info.lpszTitle = title;
  info.ulFlags = BIF_RETURNONLYFSDIRS | BIF_NEWDIALOGSTYLE;
  PIDLIST_ABSOLUTE chosen = SHBrowseForFolderW(&info);
  if (!chosen) return std::nullopt;
  std::wstring path(32768, L'\0');
  // The ID list is freed whether or not a path came out of it. A chosen item that has no
  // file-system path gives nothing.
  const bool ok = SHGetPathFromIDListEx(chosen, path.data(), DWORD(path.size()), GPFIDL_DEFAULT);
  CoTaskMemFree(chosen);
  if (!ok) return std::nullopt;
  return ToUtf8(path.c_str());
}

std::optional<std::int32_t> ChooseColour(HWND owner, std::int32_t current) {
  // The array is static, so the sixteen custom colours last for the life of the process and those
  // made in one call are offered again in the next.
  static COLORREF custom[16] = {};
  CHOOSECOLORW choose{};
  choose.lStructSize = sizeof(choose);
  choose.hwndOwner = owner;
  choose.rgbResult = COLORREF(current);
  choose.lpCustColors = custom;
  choose.Flags = CC_RGBINIT | CC_FULLOPEN;
  if (!ChooseColorW(&choose)) return std::nullopt;
  // The top byte is masked off, so only the 0x00BBGGRR part comes back.
  return std::int32_t(choose.rgbResult & 0xFFFFFF);
}

}  // namespace morvale
