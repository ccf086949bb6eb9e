// A console's control event (Ctrl+Break, Ctrl+C, the console closing) comes on a thread of the
// system's own; the watch hands it to the thread of the program's windows, where the show's way
// out runs, once. The event sent is Ctrl+C, which Wine delivers to a console of the process's
// own (it refuses Ctrl+Break there).
#include <gtest/gtest.h>

#include "backends/win32/Win32.h"

#include "backends/win32/ConsoleControlWatch.h"

namespace morvale {
namespace {

TEST(ConsoleControlWatch, AControlEventReachesTheWindowsThreadOnce) {
  const DWORD windowsThread = GetCurrentThreadId();
  DWORD calledOn = 0;
  int calls = 0;
  ConsoleControlWatch watch([&] {
    ++calls;
    calledOn = GetCurrentThreadId();
  });
  // A console of the test's own, whatever the test runner gave it.
  FreeConsole();
  ASSERT_TRUE(AllocConsole()) << "error " << GetLastError();
  ASSERT_TRUE(GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0)) << "error " << GetLastError();
  const DWORD start = GetTickCount();
  while (calls == 0 && GetTickCount() - start < 5000) {
    MSG msg;
    if (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    } else {
      MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
    }
  }
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(calledOn, windowsThread);
}

}  // namespace
}  // namespace morvale
