#pragma once
// What the platform backend (platform/gtk and platform/gst on Linux) makes. Only the run modes
// and the tools call these; every layer below them receives the objects it needs.
#include <cstdint>
#include <memory>
#include <optional>

#include "platform/EventLoop.h"
#include "platform/MediaPlayer.h"
#include "platform/SettingsDialog.h"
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

}  // namespace morvale
