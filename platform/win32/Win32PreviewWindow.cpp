#include "platform/win32/Win32.h"

#include <stdexcept>
#include <string>

#include "platform/win32/Win32PreviewWindow.h"
#include "platform/win32/DibDraw.h"

namespace morvale {

namespace {

constexpr wchar_t kClassName[] = L"MorvaleScreenSaverPreview";
// How often the window looks whether its parent is still there: a parent in another process
// that ends without destroying its windows takes ours along only when the system notices.
constexpr UINT kParentCheckMs = 500;
constexpr UINT_PTR kParentCheckTimer = 1;

HWND ParentWindow(std::uint64_t parent) {
  return reinterpret_cast<HWND>(static_cast<std::uintptr_t>(parent));
}

LRESULT CALLBACK PreviewProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
    case WM_PAINT: {
      PAINTSTRUCT paint;
      HDC dc = BeginPaint(hwnd, &paint);
      const auto* picture = reinterpret_cast<const Bitmap*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
      RECT client;
      GetClientRect(hwnd, &client);
      if (picture) StretchBitmapTo(dc, *picture, client);
      EndPaint(hwnd, &paint);
      return 0;
    }
    case WM_ERASEBKGND:  // nothing to erase: the picture covers the whole window
      return 0;
    case WM_TIMER:
      if (wParam == kParentCheckTimer && !IsWindow(GetParent(hwnd))) DestroyWindow(hwnd);
      return 0;
    default:
      return DefWindowProcW(hwnd, message, wParam, lParam);
  }
}

// The window class for as long as the preview runs.
class PreviewClass {
 public:
  PreviewClass() : instance_(GetModuleHandleW(nullptr)) {
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = PreviewProc;
    windowClass.hInstance = instance_;
    windowClass.lpszClassName = kClassName;
    if (!RegisterClassW(&windowClass)) throw std::runtime_error("cannot register the preview's window class");
  }
  ~PreviewClass() { UnregisterClassW(kClassName, instance_); }
  PreviewClass(const PreviewClass&) = delete;
  PreviewClass& operator=(const PreviewClass&) = delete;
  HINSTANCE Instance() const { return instance_; }

 private:
  HINSTANCE instance_;
};

}  // namespace

std::optional<Rect> WindowClientRect(std::uint64_t parent) {
  HWND window = ParentWindow(parent);
  RECT client;
  if (!IsWindow(window) || !GetClientRect(window, &client)) return std::nullopt;
  return Rect{0, 0, client.right - client.left, client.bottom - client.top};
}

void RunWin32PreviewWindow(std::uint64_t parent, const Bitmap& picture) {
  PreviewClass windowClass;
  // Disabled: the preview takes no input, clicks go on to the host.
  HWND window = CreateWindowExW(0, kClassName, L"MorvaleSaver", WS_CHILD | WS_VISIBLE | WS_DISABLED, 0, 0,
                                picture.Width(), picture.Height(), ParentWindow(parent), nullptr,
                                windowClass.Instance(), nullptr);
  if (!window)
    throw std::runtime_error("cannot make the preview window in window " + std::to_string(parent) + " (error " +
                             std::to_string(GetLastError()) + ")");
  SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&picture));
  InvalidateRect(window, nullptr, FALSE);
  SetTimer(window, kParentCheckTimer, kParentCheckMs, nullptr);
  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  // The window is gone once the quit message has come; a failed GetMessage leaves it behind.
  if (IsWindow(window)) DestroyWindow(window);
}

}  // namespace morvale
