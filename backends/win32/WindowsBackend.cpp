// The Windows backend's bootstrap: everything platform/Backend.h and screensaver/RunModeBackend.h
// ask of a backend, made from the Win32 pieces of this folder.
#include "backends/win32/Win32.h"

#include <shellapi.h>

#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>

#include "platform/Backend.h"
#include "platform/SilentMediaPlayer.h"
#include "backends/win32/ConsoleControlWatch.h"
#include "backends/win32/GdiTextRenderer.h"
#include "backends/win32/LoadingScreen.h"
#include "backends/win32/MciMediaPlayer.h"
#include "backends/win32/WideText.h"
#include "backends/win32/Win32BitmapWindow.h"
#include "backends/win32/Win32EventLoop.h"
#include "backends/win32/Win32PreviewWindow.h"
#include "backends/win32/Win32SettingsDialog.h"
#include "backends/win32/Win32ShowWindow.h"
#include "screensaver/RunModeBackend.h"

namespace morvale {

// --- Every run mode and the tools ---

bool InitBackend(std::string*) {
  // Real pixels: the show covers the monitor one frame pixel to one screen pixel.
  SetProcessDPIAware();
  return true;
}

std::unique_ptr<EventLoop> CreateEventLoop() { return std::make_unique<Win32EventLoop>(); }

std::unique_ptr<TextRenderer> CreateTextRenderer() { return std::make_unique<GdiTextRenderer>(); }

std::unique_ptr<Window> CreatePlainWindow(int width, int height, const char* title) {
  WindowPlacement placement;
  placement.style = WS_OVERLAPPEDWINDOW | WS_VISIBLE;
  RECT frame{0, 0, width, height};
  AdjustWindowRectEx(&frame, WS_OVERLAPPEDWINDOW, FALSE, 0);
  OffsetRect(&frame, 40 - frame.left, 40 - frame.top);
  placement.frame = frame;
  return std::make_unique<Win32BitmapWindow>(placement, title ? title : "");
}

std::unique_ptr<MediaPlayer> CreateMediaPlayer(EventLoop& loop) {
  try {
    return std::make_unique<MciMediaPlayer>(loop);
  } catch (const std::exception& e) {
    // The show goes on without sound: every file counts as played at once.
    std::fprintf(stderr, "morvalesaver: %s; the show goes on without sound\n", e.what());
    return std::make_unique<SilentMediaPlayer>(loop);
  }
}

AddressLauncher CreateAddressLauncher() {
  return [](const std::string& address) {
    // The "open" verb with the address as the file: the shell's default handler, no command line.
    const auto result = reinterpret_cast<INT_PTR>(
        ShellExecuteW(nullptr, L"open", ToWide(address).c_str(), nullptr, nullptr, SW_SHOWNORMAL));
    if (result > 32) return true;
    std::fprintf(stderr, "morvalesaver: no handler for the address %s\n", address.c_str());
    return false;
  };
}

// --- Configure mode ---

std::unique_ptr<SettingsDialog> CreateSettingsDialog(std::uint64_t owner) {
  // An owner that is not (or no longer) a window leaves the dialog on its own.
  HWND ownerWindow = reinterpret_cast<HWND>(static_cast<std::uintptr_t>(owner));
  return std::make_unique<Win32SettingsDialog>(IsWindow(ownerWindow) ? ownerWindow : nullptr);
}

// --- Preview mode ---

std::optional<Rect> PreviewParentRect(std::uint64_t parent) { return WindowClientRect(parent); }

void RunPreviewWindow(std::uint64_t parent, const Bitmap& picture) { RunWin32PreviewWindow(parent, picture); }

// --- Show mode ---

std::unique_ptr<BackendHold> ShowLoadingScreen(EventLoop&, std::function<void(int key)> onKeyDown) {
  return std::make_unique<Win32LoadingScreen>(std::move(onKeyDown));
}

std::unique_ptr<Window> CreateShowWindow(const char* title) {
  return std::make_unique<Win32ShowWindow>(title ? title : "");
}

void KeepLoadingScreenAbove(BackendHold& loadingScreen, Window&) {
  // Topmost like the show window, and put back on top of it without taking the activation.
  if (auto* screen = dynamic_cast<Win32LoadingScreen*>(&loadingScreen))
    SetWindowPos(screen->Handle(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

// Captions keep the sizes they were chosen in, at 96 dots per inch: the process is DPI-aware,
// so a pixel of the frame is a pixel of the screen.
std::unique_ptr<TextRenderer> CreateShowTextRenderer() { return std::make_unique<GdiTextRenderer>(); }

std::unique_ptr<Window> CreateEmbeddedShowWindow(unsigned long) {
  throw std::runtime_error("drawing the show into another program's window is not available on Windows");
}

// The console's events come on a thread of the system's own, which waits for the loop to take
// them and for the teardown (ConsoleControlWatch): unanswered is not needed there.
std::unique_ptr<BackendHold> WatchTerminationSignals(std::function<void()> onSignal, std::function<void()>) {
  return std::make_unique<ConsoleControlWatch>(std::move(onSignal));
}

}  // namespace morvale
