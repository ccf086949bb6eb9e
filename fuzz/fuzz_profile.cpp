// Feeds arbitrary bytes to the profile-text parser and reads the whole manifest schema from it.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "package/Manifest.h"
#include "platform/IniFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  morvale::ProfileText profile(text);
  for (const std::string& section : profile.ReadSections())
    for (const std::string& key : profile.ReadSection(section)) profile.ReadInteger(section, key, 0);
  morvale::ReadManifest(profile, morvale::ManifestKind::Package);
  morvale::ReadManifest(profile, morvale::ManifestKind::TestRun);
  morvale::ParseProfileInteger(text.substr(0, 64));
  return 0;
}
