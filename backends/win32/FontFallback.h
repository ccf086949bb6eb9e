#pragma once
// The face that has a character a font lacks, for which GDI would draw a box. The faces the
// system links to the font's face (the FontLink\SystemLink list of the registry) come first,
// then those linked to the system's dialog faces, then every TrueType family the system
// enumerates, in name order. A face's coverage is read once (GetFontUnicodeRanges) and each
// answer is kept, so a caption measured again and again asks GDI nothing new.
#include "backends/win32/Win32.h"

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace morvale {

class FontFallback {
 public:
  FontFallback();
  ~FontFallback();
  FontFallback(const FontFallback&) = delete;
  FontFallback& operator=(const FontFallback&) = delete;

  // The face that has a glyph for ch (a UTF-16 unit outside the surrogates), chosen for a text
  // in face; empty when no installed face has one.
  const std::wstring& FaceFor(const std::wstring& face, wchar_t ch);

 private:
  using Ranges = std::vector<std::pair<wchar_t, wchar_t>>;  // first and last of each range
  // The installed families, in the order they are tried after the linked ones.
  const std::vector<std::wstring>& Families();
  bool Installed(const std::wstring& face);
  bool Covers(const std::wstring& face, wchar_t ch);
  // The candidates for a text in face, without repeats.
  const std::vector<std::wstring>& Candidates(const std::wstring& face);

  HDC dc_;
  bool enumerated_ = false;
  std::vector<std::wstring> families_;
  std::set<std::wstring> installed_;  // the families, upper case
  std::map<std::wstring, Ranges> coverage_;                 // by face, upper case
  std::map<std::wstring, std::vector<std::wstring>> candidates_;  // by face, upper case
  std::map<std::pair<std::wstring, wchar_t>, std::wstring> chosen_;
};

}  // namespace morvale
