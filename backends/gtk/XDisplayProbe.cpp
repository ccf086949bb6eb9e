#include "backends/gtk/XDisplayProbe.h"

#include <netdb.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstddef>
#include <cstring>
#include <optional>

namespace morvale {
namespace {

// X servers listen on TCP port 6000 + the display number.
constexpr int kFirstTcpPort = 6000;
// A remote host that drops the connection attempt must not hold the message up for minutes.
constexpr int kTcpConnectSeconds = 2;

// "[protocol/][host]:number[.screen]" taken apart.
struct DisplayName {
  std::string protocol;
  std::string host;
  int number = 0;
};

std::optional<DisplayName> ParseDisplayName(const std::string& name) {
  DisplayName parsed;
  std::string rest = name;
  if (const auto slash = rest.find('/'); slash != std::string::npos) {
    parsed.protocol = rest.substr(0, slash);
    rest = rest.substr(slash + 1);
  }
  const auto colon = rest.rfind(':');
  if (colon == std::string::npos) return std::nullopt;
  parsed.host = rest.substr(0, colon);
  const std::string number = rest.substr(colon + 1, rest.find('.', colon) - colon - 1);
  if (number.empty() || number.size() > 5 || number.find_first_not_of("0123456789") != std::string::npos)
    return std::nullopt;
  parsed.number = std::stoi(number);
  return parsed;
}

// Whether a stream socket connection to address is accepted; the connection is closed at once.
bool Accepts(int family, const sockaddr* address, socklen_t length, bool bounded) {
  const int fd = ::socket(family, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  if (bounded) {
    const timeval limit{kTcpConnectSeconds, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);  // bounds connect on Linux
  }
  const bool accepted = ::connect(fd, address, length) == 0;
  ::close(fd);
  return accepted;
}

// The local server's socket, in the abstract namespace first as Xlib tries it, then on disk.
bool LocalServerAnswers(int number) {
  const std::string path = "/tmp/.X11-unix/X" + std::to_string(number);
  for (const bool abstract : {true, false}) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::size_t offset = abstract ? 1 : 0;
    std::memcpy(address.sun_path + offset, path.c_str(), path.size());
    const auto length = socklen_t(offsetof(sockaddr_un, sun_path) + offset + path.size() + (abstract ? 0 : 1));
    if (Accepts(AF_UNIX, reinterpret_cast<const sockaddr*>(&address), length, false)) return true;
  }
  return false;
}

bool TcpServerAnswers(const std::string& host, int number) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  if (::getaddrinfo(host.c_str(), std::to_string(kFirstTcpPort + number).c_str(), &hints, &found) != 0)
    return false;
  bool answers = false;
  for (const addrinfo* a = found; a && !answers; a = a->ai_next)
    answers = Accepts(a->ai_family, a->ai_addr, a->ai_addrlen, true);
  ::freeaddrinfo(found);
  return answers;
}

}  // namespace

std::string DisplayFailure(const std::string& name) {
  if (name.empty()) return "DISPLAY names none";
  const std::optional<DisplayName> display = ParseDisplayName(name);
  if (!display) return "\"" + name + "\" in DISPLAY is no display name";
  const bool local = display->protocol == "unix" || display->protocol == "local" ||
                     (display->protocol.empty() && (display->host.empty() || display->host == "unix"));
  // Xlib falls back from the local socket to TCP on the same machine.
  const bool answers = local ? LocalServerAnswers(display->number) ||
                                   (display->protocol.empty() && TcpServerAnswers("localhost", display->number))
                             : TcpServerAnswers(display->host, display->number);
  if (!answers) return "no X server answers on display \"" + name + "\"";
  return "the X server of display \"" + name + "\" refused the connection";
}

}  // namespace morvale
