#pragma once
// What the platform backend (platform/gtk and platform/gst on Linux) makes. Only the run modes
// and the tools call these; every layer below them receives the objects it needs.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "platform/EventLoop.h"
#include "platform/MediaPlayer.h"
#include "settingform/SettingsDialogView.h"
#include "platform/Text.h"
#include "platform/WebAddress.h"
#include "platform/Window.h"

namespace morvale {

// Initialises the toolkit once (GTK needs the display); false without a display.
bool InitBackend();

std::unique_ptr<EventLoop> CreateEventLoop();
std::unique_ptr<TextRenderer> CreateTextRenderer();

// A plain top-level window of the given client size, showing what its owner presents.
std::unique_ptr<Window> CreatePlainWindow(int width, int height, const char* title);

// A media player whose end-of-stream events arrive on loop's thread.
std::unique_ptr<MediaPlayer> CreateMediaPlayer(EventLoop& loop);

// The settings dialog of configure mode, in its design state; nothing without a display.
std::unique_ptr<SettingsDialog> CreateSettingsDialog();

// Opens an address with the desktop's default handler, never through a shell. Callers pass
// only what IsOpenableWebAddress allows (OpenWebAddress does).
AddressLauncher CreateAddressLauncher();

// The preview: the host's window parent as the rectangle (0, 0, width, height), or nothing
// when there is no display or no such window.
std::optional<Rect> PreviewParentRect(std::uint64_t parent);
// A child window of parent at (0, 0) with picture's size, showing picture, until the host
// destroys it (or its parent). Takes no input: clicks go on to the host. Throws
// std::runtime_error when the window cannot be made.
void RunPreviewWindow(std::uint64_t parent, const Bitmap& picture);

// --- Show mode ---

// Something the backend keeps up until it is destroyed (a loading screen, a signal watch).
class BackendHold {
 public:
  virtual ~BackendHold() = default;
};

// The black "Loading in progress..." screen over the monitor the pointer is on, already painted
// when this returns; it goes when the result is destroyed.
std::unique_ptr<BackendHold> ShowLoadingScreen(EventLoop& loop);

// The show's window: borderless, full screen on the monitor the pointer is on, above the other
// windows, without a taskbar entry and with the keyboard focus; losing the focus raises
// OnDeactivate. The X server's own screen saver stays off while it lives.
std::unique_ptr<Window> CreateShowWindow(const char* title);

// Draws the show into a window of another program (xscreensaver hands one over), or into the
// root window for 0. Follows its size; raises no input events and never hides the cursor.
// Throws std::runtime_error when there is no such window.
std::unique_ptr<Window> CreateEmbeddedShowWindow(unsigned long windowId);

// Calls onSignal on the loop's thread when SIGTERM, SIGINT or SIGHUP arrives, while it lives.
std::unique_ptr<BackendHold> WatchTerminationSignals(std::function<void()> onSignal);

}  // namespace morvale
