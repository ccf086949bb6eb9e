#pragma once
// Web addresses handed to the desktop's default handler through GIO.
#include <string>

namespace morvale {

// The address goes to the handler as one argument, never through a shell. False, with the
// reason on stderr, when no handler took it.
bool LaunchWithDefaultHandler(const std::string& address);

}  // namespace morvale
