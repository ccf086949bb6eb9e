// The settings dialog ended from outside, as a termination signal ends it: a running dialog
// answers Cancel and hides, a later run answers Cancel at once, and an error message that is up
// closes. Each case has a fallback that ends it the viewer's way after a few seconds, so a
// fault shows as a failure instead of a test that waits for ever.
#include <gtest/gtest.h>

#include "backends/win32/Win32.h"

#include "backends/win32/SettingsDialogResources.h"
#include "backends/win32/Win32SettingsDialog.h"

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

// The message bar shows the whole message however long it is: the bar, and the dialog with it,
// grow downwards, and go back to their design for a short one.
TEST(Win32SettingsDialogMessage, ALongMessageIsShownWholeInATallerBar) {
  Win32SettingsDialog dialog{nullptr};
  HWND bar = GetDlgItem(dialog.Handle(), IDC_MESSAGE);
  ASSERT_NE(bar, nullptr);
  RECT designBar, designFrame;
  GetClientRect(bar, &designBar);
  GetWindowRect(dialog.Handle(), &designFrame);

  const std::string message =
      "Z:\\home\\viewer\\Screen savers from the family archive\\2009-2024\\"
      "Harbour_lights_and_the_long_summer_evenings_at_the_quay_of_the_old_town.scr holds no screen saver "
      "package. Save & try again.";
  dialog.SetErrorMessage(message);
  wchar_t text[1024] = L"";
  GetWindowTextW(bar, text, 1024);
  EXPECT_EQ(std::wstring(text), std::wstring(message.begin(), message.end()));  // ASCII
  // Every line the bar breaks the message into lies inside it, the first at the top.
  RECT shown, format;
  GetClientRect(bar, &shown);
  SendMessageW(bar, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&format));
  TEXTMETRICW metrics{};
  HDC dc = GetDC(bar);
  const HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(bar, WM_GETFONT, 0, 0)));
  GetTextMetricsW(dc, &metrics);
  SelectObject(dc, old);
  ReleaseDC(bar, dc);
  const int lines = int(SendMessageW(bar, EM_GETLINECOUNT, 0, 0));
  EXPECT_GT(lines * metrics.tmHeight, designBar.bottom) << "the message is long enough to need more room";
  EXPECT_LE(lines * metrics.tmHeight, format.bottom - format.top);
  EXPECT_EQ(SendMessageW(bar, EM_GETFIRSTVISIBLELINE, 0, 0), 0);
  EXPECT_EQ(shown.right, designBar.right);
  EXPECT_TRUE(GetWindowLongW(bar, GWL_STYLE) & WS_VISIBLE);
  // Inside the dialog's client area, which grew by as much.
  RECT barInDialog, client, frame;
  GetWindowRect(bar, &barInDialog);
  MapWindowPoints(nullptr, dialog.Handle(), reinterpret_cast<POINT*>(&barInDialog), 2);
  GetClientRect(dialog.Handle(), &client);
  EXPECT_LE(barInDialog.bottom, client.bottom);
  GetWindowRect(dialog.Handle(), &frame);
  EXPECT_EQ(frame.bottom - frame.top - (designFrame.bottom - designFrame.top), shown.bottom - designBar.bottom);

  dialog.SetErrorMessage("Unable to write to C:\\x.ini");
  GetClientRect(bar, &shown);
  EXPECT_EQ(shown.bottom, designBar.bottom);
  GetWindowRect(dialog.Handle(), &frame);
  EXPECT_EQ(frame.bottom - frame.top, designFrame.bottom - designFrame.top);
}

}  // namespace
}  // namespace morvale
