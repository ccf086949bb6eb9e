#pragma once
// Reading the command line into a run mode. The long options (--package FILE, --window-id ID,
// --root, --help) and their one-dash forms as older xscreensavers pass them (-window-id ID,
// -root) are taken out first; of what is left, parameter 1 picks the mode: none is configure;
// otherwise upper-cased, one leading character that is not a letter dropped, "C" is configure
// (":ID" after it names the owner window), "P" with a parameter 2 that converts to a window id
// is preview, anything else is show.
#include <stdexcept>
#include <string>
#include <vector>

namespace morvale {

enum class RunMode { Show = 0, Configure = 1, Preview = 2 };

struct CommandLine {
  RunMode Mode = RunMode::Show;
  // Preview mode: the window to draw into (an X window id on Linux).
  unsigned long PreviewParent = 0;
  // Configure mode: the window the dialog is modal to (Windows' /c:HWND); 0 for none.
  unsigned long DialogOwner = 0;
  // --package FILE: the file whose end is the package. Empty: the executable itself.
  std::string PackagePath;
  // Show mode under xscreensaver: draw into this window instead of a full-screen window of our
  // own (--window-id ID, -window-id ID, or --root / -root with XSCREENSAVER_WINDOW set).
  unsigned long ShowWindow = 0;
  bool HasShowWindow = false;
  // --root / -root without XSCREENSAVER_WINDOW: draw into the root window.
  bool ShowOnRoot = false;
  bool Help = false;  // --help, -h, -help
};

// A malformed option: an option without its value, a window id that is not a number, or an
// unknown option (any word beginning with "--", or with "-" where no mode -s, -c or -p fits).
// The message names it.
class CommandLineError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// args excludes the program name. xscreensaverWindow is the value of $XSCREENSAVER_WINDOW, or
// nullptr when it is not set.
CommandLine ReadCommandLine(const std::vector<std::string>& args,
                            const char* xscreensaverWindow);

// A window id in decimal or "0x" hexadecimal, 32 bits at most.
bool ParseWindowId(const std::string& text, unsigned long& id);

// The --help text.
std::string CommandLineHelp(const std::string& programName);

}  // namespace morvale
