#pragma once
// UTF-8 inside the program, UTF-16 at the Win32 API.
#include <string>
#include <string_view>

namespace morvale {

std::wstring ToWide(std::string_view utf8);
std::string ToUtf8(std::wstring_view wide);
// Text from a profile file: UTF-8 when it is valid UTF-8, else the Windows-1252 code page the
// authoring tool wrote.
std::wstring ProfileTextToWide(std::string_view text);

}  // namespace morvale
