#pragma once
// The command line of a program, as the portable layers take it.
#include <string>
#include <vector>

namespace morvale {

// The arguments after the program's name, in UTF-8. POSIX systems hand them over as they are;
// on Windows argv holds them in the ANSI code page, which cannot spell every file name or
// caption, so they are read again from the wide command line there (argc and argv unused).
std::vector<std::string> ProgramArguments(int argc, char** argv);

}  // namespace morvale
