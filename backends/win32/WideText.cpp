/*
 * Converts text between UTF-8 and UTF-16 with the Win32 code-page calls, each sizing its output in
 * a first call and filling it in a second. Profile text is tried as strict UTF-8 and read as code
 * page 1252 only when that fails.
 */
#include "backends/win32/WideText.h"

#include "backends/win32/Win32.h"

namespace morvale {
namespace {

std::wstring Decode(UINT codePage, DWORD flags, std::string_view text, bool& ok) {
  ok = true;
  // Empty input returns early as a success, so empty profile text never takes the fallback.
  if (text.empty()) return {};
  const int n = MultiByteToWideChar(codePage, flags, text.data(), int(text.size()), nullptr, 0);
  if (n <= 0) {
    ok = false;
    return {};
  }
  std::wstring wide(std::size_t(n), L'\0');
  MultiByteToWideChar(codePage, flags, text.data(), int(text.size()), wide.data(), n);
  return wide;
}

}  // namespace

std::wstring ToWide(std::string_view utf8) {
  bool ok = false;
  return Decode(CP_UTF8, 0, utf8, ok);
}

std::string ToUtf8(std::wstring_view wide) {
  if (wide.empty()) return {};
  const int n = WideCharToMultiByte(CP_UTF8, 0, wide.data(), int(wide.size()), nullptr, 0, nullptr, nullptr);
  std::string utf8(std::size_t(n > 0 ? n : 0), '\0');
  if (n > 0) WideCharToMultiByte(CP_UTF8, 0, wide.data(), int(wide.size()), utf8.data(), n, nullptr, nullptr);
  return utf8;
}

std::wstring ProfileTextToWide(std::string_view text) {
  bool ok = false;
  std::wstring wide = Decode(CP_UTF8, MB_ERR_INVALID_CHARS, text, ok);
  return ok ? wide : Decode(1252, 0, text, ok);
}

}  // namespace morvale
