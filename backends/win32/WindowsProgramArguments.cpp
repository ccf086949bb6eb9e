// The arguments from the wide command line: argv would have them in the ANSI code page.
#include "backends/win32/Win32.h"

#include <shellapi.h>

#include "platform/ProgramArguments.h"
#include "backends/win32/WideText.h"

namespace morvale {

std::vector<std::string> ProgramArguments(int, char**) {
  int count = 0;
  LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count);
  std::vector<std::string> args;
  for (int i = 1; wide && i < count; ++i) args.push_back(ToUtf8(wide[i]));
  if (wide) LocalFree(wide);
  return args;
}

}  // namespace morvale
