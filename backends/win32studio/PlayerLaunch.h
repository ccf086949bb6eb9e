#pragma once
// Starting the player for Play: the bare player in show mode, with its temporary directory (TMP
// and TEMP, where it looks for the test-run file) set to the Studio's private play folder.
#include <string>

namespace morvale {

// Starts `player /s`; false with why when it cannot.
bool StartPlayerWithTempDirectory(const std::string& player, const std::string& tempDirectory, std::string& why);

}  // namespace morvale
