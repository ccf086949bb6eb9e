#include "backends/win32studio/EmbeddedPlayer.h"

#include <cstring>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "platform/FileSystem.h"
#include "backends/win32/Win32.h"
#include "backends/win32studio/StudioResources.h"

namespace morvale {

std::string WriteEmbeddedPlayer(const std::string& directory) {
  HMODULE self = GetModuleHandleW(nullptr);
  HRSRC found = FindResourceW(self, MAKEINTRESOURCEW(IDR_EMBEDDED_PLAYER), MAKEINTRESOURCEW(10));  // RT_RCDATA
  HGLOBAL loaded = found ? LoadResource(self, found) : nullptr;
  const void* bytes = loaded ? LockResource(loaded) : nullptr;
  const DWORD size = found ? SizeofResource(self, found) : 0;
  if (!bytes || size == 0) throw std::runtime_error("MorvaleStudio.exe carries no player");
  const std::string_view player(static_cast<const char*>(bytes), size);

  // One file for every Studio of this build: the same bytes are reused, a file in use by a
  // running show is never written over.
  const std::string path = directory + "MorvaleStudio-player-" + std::to_string(size) + ".scr";
  if (FileExists(path)) {
    const std::vector<std::uint8_t> kept = ReadWholeFile(path);
    if (kept.size() == size && std::memcmp(kept.data(), player.data(), size) == 0) return path;
  }
  const std::string replacement = ReplacementPathFor(path);
  WriteNewFile(replacement, player);
  try {
    ReplaceFile(path, replacement);
  } catch (...) {
    RemoveFile(replacement);
    throw;
  }
  return path;
}

}  // namespace morvale
