// The settings dialog ended from outside, as a termination signal ends it: a running dialog
// answers Cancel and hides, a later run answers Cancel at once, and an error message that is up
// closes. Each case has a fallback that ends it the viewer's way after a few seconds, so a
// fault shows as a failure instead of a test that waits for ever.
#include <gtest/gtest.h>

#include "platform/win32/Win32.h"

#include "platform/win32/Win32SettingsDialog.h"

namespace morvale {
namespace {

constexpr UINT kEndAfterMs = 200, kFallbackAfterMs = 5000;
Win32SettingsDialog* dialogToEnd = nullptr;

void CALLBACK EndFromOutside(HWND, UINT, UINT_PTR id, DWORD) {
  KillTimer(nullptr, id);
  if (dialogToEnd) dialogToEnd->EndModal();
}

BOOL CALLBACK PressOk(HWND window, LPARAM) {
  PostMessageW(window, WM_COMMAND, IDOK, 0);
  return TRUE;
}

// The viewer's way out: OK on every window of the thread (the dialog and a message window).
void CALLBACK Fallback(HWND, UINT, UINT_PTR id, DWORD) {
  KillTimer(nullptr, id);
  EnumThreadWindows(GetCurrentThreadId(), PressOk, 0);
}

class Win32SettingsDialogEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    dialogToEnd = &dialog;
    endTimer = SetTimer(nullptr, 0, kEndAfterMs, EndFromOutside);
    fallbackTimer = SetTimer(nullptr, 0, kFallbackAfterMs, Fallback);
  }
  void TearDown() override {
    KillTimer(nullptr, endTimer);
    KillTimer(nullptr, fallbackTimer);
    dialogToEnd = nullptr;
  }

  Win32SettingsDialog dialog{nullptr};
  UINT_PTR endTimer = 0, fallbackTimer = 0;
};

TEST_F(Win32SettingsDialogEnd, ARunningDialogAndEveryLaterRunAnswerCancel) {
  const DWORD start = GetTickCount();
  EXPECT_EQ(dialog.RunModal(), DialogResult::Cancel);
  EXPECT_LT(GetTickCount() - start, kFallbackAfterMs);
  EXPECT_FALSE(IsWindowVisible(dialog.Handle()));
  EXPECT_EQ(dialog.RunModal(), DialogResult::Cancel);
}

TEST_F(Win32SettingsDialogEnd, AnErrorMessageThatIsUpCloses) {
  const DWORD start = GetTickCount();
  dialog.ShowError("The package cannot be read.");
  EXPECT_LT(GetTickCount() - start, kFallbackAfterMs) << "the message window stayed until OK";
}

}  // namespace
}  // namespace morvale
