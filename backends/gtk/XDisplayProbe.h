#pragma once
// Why an X display cannot be opened, told from outside the toolkit: the toolkit only says that
// it failed, and a viewer (or a log) needs to know whether nothing runs there or the server
// turned the program away.
#include <string>

namespace morvale {

// The reason, as the end of a sentence, that the display the name (the value of DISPLAY, or
// empty) stands for gave no connection: "DISPLAY names none", "no X server answers on display
// ":3"", "the X server of display ":3" refused the connection" or ""x" in DISPLAY is no display
// name".
std::string DisplayFailure(const std::string& name);

}  // namespace morvale
