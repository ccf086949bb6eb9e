#pragma once
// Which web addresses the program hands to the desktop. Addresses come from a package, so they
// are outside input: only http, https and mailto addresses are opened, and never through a shell.
#include <functional>
#include <string>
#include <string_view>

namespace morvale {

// True for "http://HOST...", "https://HOST..." (scheme in any case, a non-empty host) and
// "mailto:SOMETHING", without blanks or control characters anywhere.
bool IsOpenableWebAddress(std::string_view address);

// Hands an address to the desktop's default handler; false when the desktop refused it.
using AddressLauncher = std::function<bool(const std::string& address)>;

// Opens address through launch when the rule above allows it. An empty address does nothing;
// a refused one is reported on stderr and not opened. True when it was handed over.
bool OpenWebAddress(const std::string& address, const AddressLauncher& launch);

}  // namespace morvale
