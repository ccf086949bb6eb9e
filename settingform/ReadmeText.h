#pragma once
// The readme stored in a package: plain text with DOS, Unix or old Mac line ends.
#include <string>
#include <string_view>
#include <vector>

namespace morvale {

// The lines of text, without their line ends. A NUL byte becomes a blank, since no text box
// shows one. A final line end does not start another line.
std::vector<std::string> SplitReadmeLines(std::string_view text);

}  // namespace morvale
