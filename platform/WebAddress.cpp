#include "platform/WebAddress.h"

#include <cstdio>

namespace morvale {

namespace {

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    char c = text[i];
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    if (c != prefix[i]) return false;
  }
  return true;
}

// Blanks and control characters have no place in an address; a handler could read them as the
// start of another argument or line.
bool HasBlankOrControl(std::string_view text) {
  for (unsigned char c : text)
    if (c <= 0x20 || c == 0x7F) return true;
  return false;
}

// The address as it may be printed: control characters shown as '?', so a hostile address
// cannot drive the terminal.
std::string Printable(std::string_view text) {
  std::string out(text.substr(0, 200));
  for (char& c : out)
    if ((unsigned char)c < 0x20 || c == 0x7F) c = '?';
  return out;
}

}  // namespace

bool IsOpenableWebAddress(std::string_view address) {
  if (address.empty() || HasBlankOrControl(address)) return false;
  for (std::string_view scheme : {"http://", "https://"}) {
    if (!StartsWithNoCase(address, scheme)) continue;
    std::string_view rest = address.substr(scheme.size());
    std::size_t hostEnd = rest.find_first_of("/?#");
    std::string_view host = rest.substr(0, hostEnd);
    if (std::size_t at = host.rfind('@'); at != std::string_view::npos) host = host.substr(at + 1);
    return !host.empty() && host[0] != ':';
  }
  return StartsWithNoCase(address, "mailto:") && address.size() > 7;
}

bool OpenWebAddress(const std::string& address, const AddressLauncher& launch) {
  if (address.empty()) return false;
  if (!IsOpenableWebAddress(address)) {
    std::fprintf(stderr, "morvalesaver: not opening \"%s\": only http, https and mailto addresses are opened.\n",
                 Printable(address).c_str());
    return false;
  }
  if (!launch || !launch(address)) {
    std::fprintf(stderr, "morvalesaver: the desktop could not open \"%s\".\n", Printable(address).c_str());
    return false;
  }
  return true;
}

}  // namespace morvale
