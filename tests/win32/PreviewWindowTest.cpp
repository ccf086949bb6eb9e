// The preview's window in a parent of this process, where Wine shows its pixels (a child window
// of another process is not drawn under Wine; tests/integration covers the preview across
// processes): the window's class, title, style and size, the picture it paints, and its end
// when the parent goes.
#include <gtest/gtest.h>

#include "backends/win32/Win32.h"

#include "screensaver/RunModeBackend.h"
#include "raster/Bitmap.h"

namespace morvale {
namespace {

struct Seen {
  std::wstring className, title;
  LONG style = 0;
  RECT client{};
  COLORREF centre = 0, corner = 0;
};
Seen seen;

LRESULT CALLBACK ParentProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

// Once the preview has painted: look at it, then take its parent away.
void CALLBACK Inspect(HWND parent, UINT, UINT_PTR id, DWORD) {
  KillTimer(parent, id);
  HWND preview = GetWindow(parent, GW_CHILD);
  if (preview) {
    wchar_t text[128] = L"";
    GetClassNameW(preview, text, 128);
    seen.className = text;
    GetWindowTextW(preview, text, 128);
    seen.title = text;
    seen.style = GetWindowLongW(preview, GWL_STYLE);
    GetClientRect(preview, &seen.client);
    UpdateWindow(preview);
    HDC dc = GetDC(preview);
    seen.centre = GetPixel(dc, seen.client.right / 2, seen.client.bottom / 2);
    seen.corner = GetPixel(dc, seen.client.right - 1, seen.client.bottom - 1);
    ReleaseDC(preview, dc);
  }
  DestroyWindow(parent);
}

TEST(PreviewWindow, ShowsThePictureInAChildOfTheParentUntilTheParentGoes) {
  WNDCLASSW parentClass{};
  parentClass.lpfnWndProc = ParentProc;
  parentClass.hInstance = GetModuleHandleW(nullptr);
  parentClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  parentClass.lpszClassName = L"PreviewTestParent";
  RegisterClassW(&parentClass);
  HWND parent = CreateWindowExW(0, L"PreviewTestParent", L"", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 30, 30, 152,
                                112, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
  ASSERT_NE(parent, nullptr);
  const std::uint64_t handle = reinterpret_cast<std::uintptr_t>(parent);

  const std::optional<Rect> area = PreviewParentRect(handle);
  ASSERT_TRUE(area.has_value());
  EXPECT_EQ(area->right, 152);
  EXPECT_EQ(area->bottom, 112);

  // Red above, blue below, as the stretched picture arrives.
  Bitmap picture(152, 112);
  for (int y = 0; y < 112; ++y)
    for (int x = 0; x < 152; ++x) {
      std::uint8_t* p = picture.Row(y) + 3 * x;
      p[0] = y < 56 ? 0 : 255;
      p[1] = 0;
      p[2] = y < 56 ? 255 : 0;
    }
  picture.Row(56)[3 * 76 + 1] = 200;  // the centre pixel: green added
  SetTimer(parent, 1, 700, Inspect);
  RunPreviewWindow(handle, picture);  // returns once the parent is gone

  EXPECT_FALSE(IsWindow(parent));
  EXPECT_EQ(seen.className, L"MorvaleScreenSaverPreview");
  EXPECT_EQ(seen.title, L"MorvaleSaver");
  EXPECT_EQ(seen.style & ~LONG(WS_CLIPSIBLINGS), LONG(WS_CHILD | WS_VISIBLE | WS_DISABLED));
  EXPECT_EQ(seen.client.right, 152);
  EXPECT_EQ(seen.client.bottom, 112);
  EXPECT_EQ(seen.centre, RGB(0, 200, 255));
  EXPECT_EQ(seen.corner, RGB(0, 0, 255));

  // The class went with the window, so a second preview can register it again.
  WNDCLASSW left{};
  EXPECT_FALSE(GetClassInfoW(GetModuleHandleW(nullptr), L"MorvaleScreenSaverPreview", &left));
}

TEST(PreviewWindow, NoRectangleForAHandleThatIsNoWindow) {
  EXPECT_FALSE(PreviewParentRect(0).has_value());
  EXPECT_FALSE(PreviewParentRect(0x7FFFF0).has_value());
}

}  // namespace
}  // namespace morvale
