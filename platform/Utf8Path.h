#pragma once
// A std::filesystem::path from the program's UTF-8 text. On Windows, libstdc++ takes a plain
// std::string for text in the C library's code page, so "Отпуск" or "夏" would name another file;
// through char8_t it is read as UTF-8 everywhere (and on POSIX nothing is converted). The way
// back, path::string(), gives UTF-8 with libstdc++ on every system.
#include <filesystem>
#include <string>
#include <string_view>

namespace morvale {

inline std::filesystem::path Utf8Path(std::string_view utf8) {
  return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

}  // namespace morvale
