#pragma once
// What the run modes ask of the OS backend beyond platform/Backend.h: the show's windows, the
// signal watch, the settings dialog and the preview. Declared here, where they are used; each
// backend defines them in its bootstrap file (backends/gtk/LinuxBackend.cpp on Linux).
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "platform/EventLoop.h"
#include "platform/Text.h"
#include "platform/Window.h"
#include "raster/Bitmap.h"
#include "settingform/SettingsDialogView.h"

namespace morvale {

// --- Show mode ---

// Something the backend keeps up until it is destroyed (a loading screen, a signal watch).
class BackendHold {
 public:
  virtual ~BackendHold() = default;
};

// The black "Loading in progress..." screen over the monitor the pointer is on, already painted
// when this returns; it goes when the result is destroyed. Keys pressed on it go to onKeyDown,
// coded as a window's OnKeyDown has them.
std::unique_ptr<BackendHold> ShowLoadingScreen(EventLoop& loop, std::function<void(int key)> onKeyDown);
// Keeps the loading screen above the show's window until the loading screen goes, without
// taking the keyboard focus from it.
void KeepLoadingScreenAbove(BackendHold& loadingScreen, Window& showWindow);

// The show's window: borderless, full screen on the monitor the pointer is on, above the other
// windows, without a taskbar entry and with the keyboard focus; losing the focus raises
// OnDeactivate. The X server's own screen saver stays off while it lives.
std::unique_ptr<Window> CreateShowWindow(const char* title);

// Draws the show into a window of another program (xscreensaver hands one over), or into the
// root window for 0. Follows its size; raises no input events and never hides the cursor.
// Throws std::runtime_error when there is no such window.
std::unique_ptr<Window> CreateEmbeddedShowWindow(unsigned long windowId);

// Caption text for the show, at the display's density: a caption keeps the physical size it has
// on a 96-dpi screen on a denser one (Xft.dpi, from the desktop's settings or the X resources).
std::unique_ptr<TextRenderer> CreateShowTextRenderer();

// Calls onSignal on the loop's thread when SIGTERM, SIGINT or SIGHUP arrives, while it lives.
// When the loop does not take the signal at once (its thread is held up elsewhere, such as in
// the toolkit's start), unanswered, if given, is called on another thread; it must end the
// process and not return. Where the system itself waits for the loop (Windows' console events)
// it is not called.
std::unique_ptr<BackendHold> WatchTerminationSignals(std::function<void()> onSignal,
                                                    std::function<void()> unanswered = {});

// --- Configure mode ---

// The settings dialog of configure mode, in its design state; nothing without a display.
// owner: the window the dialog is modal to (Windows' /c:HWND), 0 for none.
std::unique_ptr<SettingsDialog> CreateSettingsDialog(std::uint64_t owner);

// --- Preview mode ---

// The host's window parent as the rectangle (0, 0, width, height), or nothing when there is no
// display or no such window.
std::optional<Rect> PreviewParentRect(std::uint64_t parent);
// A child window of parent at (0, 0) with picture's size, showing picture, until the host
// destroys it (or its parent), or until SIGTERM, SIGINT or SIGHUP arrives, which removes the
// window and returns as normally. Takes no input: clicks go on to the host. Throws
// std::runtime_error when the window cannot be made.
void RunPreviewWindow(std::uint64_t parent, const Bitmap& picture);

}  // namespace morvale
