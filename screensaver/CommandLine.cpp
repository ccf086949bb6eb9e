#include "screensaver/CommandLine.h"

#include <cctype>
#include <cstdint>

namespace morvale {
namespace {

unsigned long RequireWindowId(const std::string& option, const std::string& value) {
  unsigned long id = 0;
  if (!ParseWindowId(value, id))
    throw CommandLineError("option " + option + " needs a window id (decimal or 0x hexadecimal), not \"" +
                           value + "\"");
  return id;
}

// A word beginning with one "-" is the screen-saver mode when it stands first and its letter is
// one the mode reads (-s, -c, -p and what follows them, as /s, /c, /p); a second parameter
// (the preview's window) is taken as it is. Anything else beginning with "-" is a mistake.
bool IsUnknownShortOption(const std::string& a, bool first) {
  if (a.size() < 2 || a[0] != '-' || a[1] == '-' || !first) return false;
  const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(a[1])));
  return letter != 'S' && letter != 'C' && letter != 'P';
}

}  // namespace

bool ParseWindowId(const std::string& text, unsigned long& id) {
  std::string_view digits = text;
  int base = 10;
  if (digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) {
    base = 16;
    digits.remove_prefix(2);
  }
  if (digits.empty()) return false;
  std::uint64_t value = 0;
  for (char c : digits) {
    int d;
    if (c >= '0' && c <= '9') d = c - '0';
    else if (base == 16 && c >= 'a' && c <= 'f') d = c - 'a' + 10;
    else if (base == 16 && c >= 'A' && c <= 'F') d = c - 'A' + 10;
    else return false;
    value = value * static_cast<unsigned>(base) + static_cast<unsigned>(d);
    if (value > 0xFFFFFFFFu) return false;
  }
  id = static_cast<unsigned long>(value);
  return true;
}

CommandLine ReadCommandLine(const std::vector<std::string>& args, const char* xscreensaverWindow) {
  CommandLine cl;
  std::vector<std::string> params;  // what is left once the options are taken out
  bool xscreensaverRoot = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    auto value = [&]() -> const std::string& {
      if (i + 1 >= args.size()) throw CommandLineError("option " + a + " needs a value");
      return args[++i];
    };
    if (a == "--help" || a == "-h" || a == "-help") {
      cl.Help = true;
    } else if (a == "--package") {
      cl.PackagePath = value();
      if (cl.PackagePath.empty()) throw CommandLineError("option --package needs a file name");
    } else if (a.rfind("--package=", 0) == 0) {
      cl.PackagePath = a.substr(10);
      if (cl.PackagePath.empty()) throw CommandLineError("option --package needs a file name");
    } else if (a == "--window-id" || a == "-window-id") {
      cl.ShowWindow = RequireWindowId(a, value());
      cl.HasShowWindow = true;
    } else if (a == "-root" || a == "--root") {
      xscreensaverRoot = true;
    } else if (a.size() > 2 && a.rfind("--", 0) == 0) {
      throw CommandLineError("unknown option " + a);
    } else if (IsUnknownShortOption(a, params.empty())) {
      throw CommandLineError("unknown option " + a);
    } else {
      params.push_back(a);
    }
  }

  // xscreensaver runs its modules with --root or --window-id (older ones with one dash): the
  // show, in the window it names.
  if (cl.HasShowWindow || xscreensaverRoot) {
    if (!cl.HasShowWindow && xscreensaverWindow && *xscreensaverWindow) {
      cl.ShowWindow = RequireWindowId("XSCREENSAVER_WINDOW", xscreensaverWindow);
      cl.HasShowWindow = true;
    }
    cl.ShowOnRoot = !cl.HasShowWindow;
    cl.Mode = RunMode::Show;
    return cl;
  }

  if (params.empty()) {
    cl.Mode = RunMode::Configure;
    return cl;
  }
  std::string mode = params[0];
  for (char& c : mode) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (!mode.empty() && !(mode[0] >= 'A' && mode[0] <= 'Z')) mode.erase(0, 1);
  const char first = mode.empty() ? '\0' : mode[0];
  if (first == 'C') {
    cl.Mode = RunMode::Configure;
    // "/c:HWND": the display control panel's window the dialog belongs to. An owner that does
    // not read as a window id leaves the dialog without one.
    const std::size_t colon = params[0].find(':');
    if (mode.size() > 1 && mode[1] == ':' && !ParseWindowId(params[0].substr(colon + 1), cl.DialogOwner))
      cl.DialogOwner = 0;
  } else if (first == 'P' && params.size() >= 2 && ParseWindowId(params[1], cl.PreviewParent)) {
    cl.Mode = RunMode::Preview;
  } else {
    cl.Mode = RunMode::Show;  // also a preview request without a usable window id
  }
  return cl;
}

std::string CommandLineHelp(const std::string& programName) {
  return "Usage: " + programName + R"( [OPTIONS] [MODE [WINDOW]]

Plays the screen saver package appended to this program (or to FILE, see --package).

Modes (the screen-saver command line; /s, -s and s read alike):
  /s              show the screen saver full screen
  /c              open the settings dialog (also with no mode at all)
  /p WINDOW       draw the preview into the X window WINDOW (decimal or 0x hexadecimal);
                  without a usable WINDOW the show starts

Options:
  --package FILE  play the package at the end of FILE instead of this program's own: a player
                  with a package appended, a bare package, or a screen saver made for Windows.
                  Its base name names the user settings file.
  --window-id ID  show mode inside the existing X window ID (also -window-id ID, as
                  xscreensaver passes it)
  --root          show mode for xscreensaver: in the window $XSCREENSAVER_WINDOW names, else in
                  the root window (also -root)
  --help, -h      print this text and exit (also -help)

Files:
  $XDG_CONFIG_HOME/morvalesaver/screensaverusersettingNAME.ini   the viewer's settings
      (default ~/.config/morvalesaver; NAME is the base name of the package's file)
  $XDG_RUNTIME_DIR/screensavertempdirectory-PID    the show's work directory, one a show
      process (else in a private directory in $TMPDIR or /tmp)
  $TMPDIR/globalscreensaverini.ini             the test-run file a bare player shows
)";
}

}  // namespace morvale
