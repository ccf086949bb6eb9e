#pragma once
// What the platform backend (platform/gtk and platform/gst on Linux) makes. Only the run modes
// and the tools call these; every layer below them receives the objects it needs.
#include <memory>

#include "platform/EventLoop.h"
#include "platform/MediaPlayer.h"
#include "platform/Text.h"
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

}  // namespace morvale
