#pragma once
// What `morvale-pack build` says about a source before it writes anything: unknown sections and
// keys (with the name that was likely meant), pictures and music files the counts leave out, and
// a source that would make a screen saver without pictures.
#include <string>
#include <vector>

#include "platform/IniFile.h"

namespace morvale::pack {

struct Finding {
  int line = 0;  // 0: not tied to one line
  std::string text;
};

struct SourceFindings {
  std::vector<Finding> warnings;
  std::vector<Finding> errors;
};

// allowEmpty: a show without pictures (splash, background and music only) is what was meant.
SourceFindings CheckSource(const ProfileText& source, bool allowEmpty);

// Whether a key is one morvale-pack works out itself (sizes and types of stored files); such
// lines of a source are left out of the manifest.
bool IsDerivedKey(const std::string& section, const std::string& key);

}  // namespace morvale::pack
