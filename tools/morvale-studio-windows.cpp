// MorvaleStudio.exe: makes a screen saver from photos in a window, on Windows. The logic is
// studio/Studio; backends/win32studio puts it together with the Win32 window, the message loop,
// GDI's captions and the i686 player the program carries. A GUI program: the C runtime calls
// main, and the arguments are read again from the wide command line.
#include "platform/ProgramArguments.h"
#include "backends/win32studio/StudioProgram.h"

int main(int argc, char** argv) { return morvale::RunWindowsStudio(morvale::ProgramArguments(argc, argv)); }
