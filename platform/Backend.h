#pragma once
// What every OS backend provides to the layers that run the program (the run modes and the
// tools); the layers below them receive the objects they need. Each backend defines all of these
// in one bootstrap file (backends/gtk/LinuxBackend.cpp on Linux), together with the run modes'
// own contracts of screensaver/RunModeBackend.h.
#include <memory>
#include <string>

#include "platform/EventLoop.h"
#include "platform/MediaPlayer.h"
#include "platform/Text.h"
#include "platform/WebAddress.h"
#include "platform/Window.h"

namespace morvale {

// Initialises the toolkit once (GTK needs the display); false without a display, with the
// reason in whyNot when given (as "DISPLAY names none"). A display that turns the first
// connection away, as a busy one may for a moment, gets a few more tries first.
bool InitBackend(std::string* whyNot = nullptr);

std::unique_ptr<EventLoop> CreateEventLoop();
std::unique_ptr<TextRenderer> CreateTextRenderer();

// A plain top-level window of the given client size, showing what its owner presents.
std::unique_ptr<Window> CreatePlainWindow(int width, int height, const char* title);

// A media player whose end-of-stream events arrive on loop's thread.
std::unique_ptr<MediaPlayer> CreateMediaPlayer(EventLoop& loop);

// Opens an address with the desktop's default handler, never through a shell. Callers pass
// only what IsOpenableWebAddress allows (OpenWebAddress does).
AddressLauncher CreateAddressLauncher();

}  // namespace morvale
