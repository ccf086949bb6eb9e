#pragma once
// The show-wide settings of a source that span several keys: the music files in playing order
// and the styles a random transition may draw. Values are kept as the source writes them.
#include <string>
#include <vector>

#include "studio/SourceDocument.h"

namespace morvale::studio {

// The music files as written, in playing order: the Music entries numbered 1 to MusicCount,
// gaps closed (as the show skips them).
std::vector<std::string> MusicList(const SourceDocument& document);
// Writes the list as Music1 to MusicN with MusicCount N. Entries the old count left out stay,
// numbered after the list and still left out; the sizes and types morvale-pack works out go.
void WriteMusicList(SourceDocument& document, const std::vector<std::string>& music);

// The styles (1 to 127) a random transition may draw: a flag missing or not a number allows it.
std::vector<int> AllowedStyles(const SourceDocument& document);
// Writes all 128 flags: 1 for the styles given, 0 for the others.
void WriteAllowedStyles(SourceDocument& document, const std::vector<int>& allowed);

}  // namespace morvale::studio
