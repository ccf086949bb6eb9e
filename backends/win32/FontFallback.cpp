/*
 * Picks, for a face and a character, an installed face whose glyphs cover that character, using
 * GDI on a memory device context. Candidates orders the faces the registry's SystemLink key links
 * to the face, then those linked to three system dialog faces, then every installed family
 * alphabetically, dropping duplicates, the face itself and faces not installed. Covers reads a
 * face's Unicode ranges once, and FaceFor tries the candidates in order, keeping the first that
 * covers. Each result is cached under the upper-cased face name, so the registry and the fonts are
 * read once per face.
 */
#include "backends/win32/FontFallback.h"

#include <algorithm>
#include <cstdint>
#include <cwchar>
#include <cwctype>
#include <stdexcept>

namespace morvale {
namespace {

constexpr wchar_t kSystemLink[] = L"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\FontLink\\SystemLink";
// The dialog faces whose links hold the order the system itself prefers for each script.
constexpr const wchar_t* kSystemFaces[] = {L"Segoe UI", L"Tahoma", L"Microsoft Sans Serif"};

// Face names compare without case: "Segoe UI" becomes "SEGOE UI".
std::wstring FaceKey(std::wstring face) {
  for (wchar_t& c : face) c = wchar_t(std::towupper(c));
  return face;
}

// The faces the system links to face: each entry of the list is "FILE,FACE[,SCALING]".
std::vector<std::wstring> LinkedFaces(const std::wstring& face) {
  std::vector<std::wstring> faces;
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kSystemLink, 0, KEY_READ, &key) != ERROR_SUCCESS) return faces;
  // This first query asks only for the value's size in bytes.
  DWORD type = 0, bytes = 0;
  if (RegQueryValueExW(key, face.c_str(), nullptr, &type, nullptr, &bytes) == ERROR_SUCCESS &&
      type == REG_MULTI_SZ && bytes > 0) {
    // Two extra zeroed characters make the list end in an empty string even if the stored value
    // lacks its terminators.
    std::vector<wchar_t> list(bytes / sizeof(wchar_t) + 2, L'\0');
    if (RegQueryValueExW(key, face.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(list.data()), &bytes) ==
        ERROR_SUCCESS) {
      for (const wchar_t* entry = list.data(); *entry; entry += std::wcslen(entry) + 1) {
        const std::wstring line = entry;
        const std::size_t comma = line.find(L',');
        if (comma == std::wstring::npos) continue;  // a file without its face
        // The face is the text between the first and second comma, or up to the end:
        // "FILE.TTF,Some Face,128,96" gives "Some Face".
        faces.push_back(line.substr(comma + 1, line.find(L',', comma + 1) - comma - 1));
      }
    }
  }
  RegCloseKey(key);
  return faces;
}

int CALLBACK AddFamily(const LOGFONTW* font, const TEXTMETRICW*, DWORD type, LPARAM families) {
  // Scalable faces only; '@' names the vertical twin of a face.
  if ((type & TRUETYPE_FONTTYPE) && font->lfFaceName[0] != L'@')
    reinterpret_cast<std::vector<std::wstring>*>(families)->push_back(font->lfFaceName);
  // Returning 1 keeps the enumeration going.
  return 1;
}

}  // namespace

FontFallback::FontFallback() : dc_(CreateCompatibleDC(nullptr)) {
  if (!dc_) throw std::runtime_error("cannot create a drawing context for font fallback");
}

FontFallback::~FontFallback() { DeleteDC(dc_); }

const std::vector<std::wstring>& FontFallback::Families() {
  // Fonts are enumerated once per object, so faces installed later are not seen.
  if (enumerated_) return families_;
  enumerated_ = true;
  LOGFONTW any{};
  any.lfCharSet = DEFAULT_CHARSET;  // every face, once per character set it has
  EnumFontFamiliesExW(dc_, &any, AddFamily, reinterpret_cast<LPARAM>(&families_), 0);
  std::sort(families_.begin(), families_.end(),
            [](const std::wstring& a, const std::wstring& b) { return FaceKey(a) < FaceKey(b); });
  // DEFAULT_CHARSET reports a family once per character set; sorting by key and then unique keeps
  // one of each.
  families_.erase(std::unique(families_.begin(), families_.end(),
                              [](const std::wstring& a, const std::wstring& b) { return FaceKey(a) == FaceKey(b); }),
                  families_.end());
  for (const std::wstring& family : families_) installed_.insert(FaceKey(family));
  return families_;
}

// A face not installed would be made from another, whatever its name.
bool FontFallback::Installed(const std::wstring& face) {
  Families();
  return installed_.count(FaceKey(face)) > 0;
}

const std::vector<std::wstring>& FontFallback::Candidates(const std::wstring& face) {
  const std::wstring key = FaceKey(face);
  auto found = candidates_.find(key);
  if (found != candidates_.end()) return found->second;
  std::vector<std::wstring> ordered = LinkedFaces(face);
  for (const wchar_t* system : kSystemFaces)
    for (std::wstring& linked : LinkedFaces(system)) ordered.push_back(std::move(linked));
  ordered.insert(ordered.end(), Families().begin(), Families().end());
  // seen starts with the face's own key, so a face never falls back to itself.
  std::vector<std::wstring> candidates, seen{key};
  for (const std::wstring& candidate : ordered) {
    const std::wstring candidateKey = FaceKey(candidate);
    if (std::find(seen.begin(), seen.end(), candidateKey) != seen.end() || !Installed(candidate)) continue;
    seen.push_back(candidateKey);
    candidates.push_back(candidate);
  }
  return candidates_.emplace(key, std::move(candidates)).first->second;
}

bool FontFallback::Covers(const std::wstring& face, wchar_t ch) {
  const std::wstring key = FaceKey(face);
  auto found = coverage_.find(key);
  if (found == coverage_.end()) {
    Ranges ranges;
    LOGFONTW wanted{};
    wanted.lfHeight = -16;  // any size has the same characters
    wanted.lfCharSet = DEFAULT_CHARSET;
    // At most 31 characters are copied, and the zeroed last one ends the name.
    face.copy(wanted.lfFaceName, LF_FACESIZE - 1);
    if (HFONT font = CreateFontIndirectW(&wanted)) {
      const HGDIOBJ old = SelectObject(dc_, font);
      // The first call with no buffer gives the size of the GLYPHSET, ranges included.
      if (const DWORD bytes = GetFontUnicodeRanges(dc_, nullptr)) {
        std::vector<std::uint8_t> buffer(bytes);
        auto* set = reinterpret_cast<GLYPHSET*>(buffer.data());
        set->cbThis = bytes;
        if (GetFontUnicodeRanges(dc_, set))
          for (DWORD i = 0; i < set->cRanges; ++i)
            if (set->ranges[i].cGlyphs > 0)
              ranges.emplace_back(set->ranges[i].wcLow, wchar_t(set->ranges[i].wcLow + set->ranges[i].cGlyphs - 1));
      }
      SelectObject(dc_, old);
      DeleteObject(font);
    }
    // A face that cannot be made or reports no ranges is cached as covering nothing.
    found = coverage_.emplace(key, std::move(ranges)).first;
  }
  return std::any_of(found->second.begin(), found->second.end(),
                     [ch](const auto& range) { return range.first <= ch && ch <= range.second; });
}

const std::wstring& FontFallback::FaceFor(const std::wstring& face, wchar_t ch) {
  const auto key = std::make_pair(FaceKey(face), ch);
  auto found = chosen_.find(key);
  if (found != chosen_.end()) return found->second;
  std::wstring chosen;
  for (const std::wstring& candidate : Candidates(face))
    if (Covers(candidate, ch)) {
      chosen = candidate;
      break;
    }
  // When no candidate covers ch, an empty name is cached and returned.
  return chosen_.emplace(key, std::move(chosen)).first->second;
}

}  // namespace morvale
