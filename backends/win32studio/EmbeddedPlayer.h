#pragma once
// The i686 player MorvaleStudio.exe carries as a resource, so that nothing else need be
// installed: written out once to a file the package writer and Play can use.
#include <string>

namespace morvale {

// The player's file in directory (written there when missing or different); throws when the
// program carries none or the file cannot be written.
std::string WriteEmbeddedPlayer(const std::string& directory);

}  // namespace morvale
