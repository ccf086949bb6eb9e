#include "backends/win32/Win32.h"

#include <stdexcept>
#include <string>

#include "backends/win32/Win32PreviewWindow.h"
#include "backends/win32/DibDraw.h"

namespace morvale {

namespace {

constexpr wchar_t kClassName[] = L"MorvaleScreenSaverPreview";
// How often the loop looks whether the parent and the preview window are still there: a host in
// another process that goes without destroying its windows may take ours along without a
// WM_DESTROY ever reaching us, so the loop cannot wait for messages alone.
constexpr DWORD kParentCheckMs = 250;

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

// The process that owns the preview's parent, to be told when it ends, however it ends. Nothing
// to watch when the parent is this process's own.
class HostWatch {
 public:
  explicit HostWatch(HWND parent) {
    DWORD id = 0;
    GetWindowThreadProcessId(parent, &id);
    if (id != 0 && id != GetCurrentProcessId()) process_ = OpenProcess(SYNCHRONIZE, FALSE, id);
  }
  ~HostWatch() {
    if (process_) CloseHandle(process_);
  }
  HostWatch(const HostWatch&) = delete;
  HostWatch& operator=(const HostWatch&) = delete;
  // Waits up to ms for a message or the host's end; true when the host has ended.
  bool WaitForMessageOrEnd(DWORD ms) const {
    const DWORD count = process_ ? 1 : 0;
    return MsgWaitForMultipleObjects(count, &process_, FALSE, ms, QS_ALLINPUT) == WAIT_OBJECT_0 && process_;
  }

 private:
  HANDLE process_ = nullptr;
};

// Serves the preview's messages until the quit message comes (the window was destroyed), the
// window or its parent is no longer there, or the host process has ended.
void ServeUntilGone(HWND window, HWND parent, const HostWatch& host) {
  for (;;) {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (msg.message == WM_QUIT) return;
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
    if (!IsWindow(window) || !IsWindow(parent)) return;
    if (host.WaitForMessageOrEnd(kParentCheckMs)) return;
  }
}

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
  HostWatch host(ParentWindow(parent));
  ServeUntilGone(window, ParentWindow(parent), host);
  // The window is gone once the quit message has come; a host that went leaves it behind.
  if (IsWindow(window)) DestroyWindow(window);
}

}  // namespace morvale
