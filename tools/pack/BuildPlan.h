#pragma once
// What `morvale-pack build` makes of a source before it writes a byte: every problem with it,
// each tied to its line, the files to store in the package's reading order, and the manifest
// for the player. Numbered entries may have gaps (File0, File1, File5 are three pictures); the
// manifest numbers them densely from 0 (pictures) and 1 (music files), as the player reads.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/IniFile.h"
#include "tools/pack/SourceCheck.h"

namespace morvale::pack {

struct BuildOptions {
  bool allowEmpty = false;      // a show without pictures is what was meant
  bool skipUnreadable = false;  // a scene's picture that does not decode is left out, not an error
};

struct StoredSource {
  std::string path;
  std::int64_t size = 0;
};

struct BuildPlan {
  SourceFindings findings;           // nothing may be written while findings.errors is not empty
  std::vector<StoredSource> files;   // the package's reading order (it stores them backwards)
  std::string manifest;
};

// sourceDir: the folder relative paths are taken from.
BuildPlan PlanBuild(const ProfileText& source, const std::string& sourceDir, const BuildOptions& options);

}  // namespace morvale::pack
