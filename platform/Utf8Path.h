#pragma once
// The program keeps paths in UTF-8 strings; std::filesystem takes and gives them through these.
// On Windows libstdc++ reads a path made from a plain std::string in the C runtime's code page,
// which spells no Cyrillic or CJK name ("Отпуск", "夏" would name another file): UTF-8 goes in
// through char8_t there, and on POSIX the bytes stay as they are.
#include <filesystem>
#include <string>
#include <string_view>

namespace morvale {

inline std::filesystem::path PathFromUtf8(std::string_view utf8) {
  return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

inline std::string Utf8FromPath(const std::filesystem::path& path) {
  const std::u8string utf8 = path.u8string();
  return std::string(utf8.begin(), utf8.end());
}

// The same with the separators "/" (for a file read on both systems).
inline std::string GenericUtf8FromPath(const std::filesystem::path& path) {
  const std::u8string utf8 = path.generic_u8string();
  return std::string(utf8.begin(), utf8.end());
}

}  // namespace morvale
