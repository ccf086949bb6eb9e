#pragma once
// The common dialogs the Studio asks through: files and folders by wide-character paths
// (given back in UTF-8), and a colour.
#include "backends/win32/Win32.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace morvale {

enum class FileKind { Project, Pictures, Sound, Music, Any };

// One file to open; nothing when the person cancelled.
std::optional<std::string> ChooseFileToOpen(HWND owner, FileKind kind, const wchar_t* title);
// Several files at once (pictures, music); empty when cancelled.
std::vector<std::string> ChooseFilesToOpen(HWND owner, const wchar_t* title, FileKind kind = FileKind::Pictures);
// The file a project is saved as (".ini" added when it has no extension).
std::optional<std::string> ChooseFileToSave(HWND owner, const wchar_t* title, const wchar_t* suggestedName);
std::optional<std::string> ChooseFolder(HWND owner, const wchar_t* title);
// A colour as the source keeps it (0x00BBGGRR).
std::optional<std::int32_t> ChooseColour(HWND owner, std::int32_t current);

}  // namespace morvale
