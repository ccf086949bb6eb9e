// The Linux backend's bootstrap: everything platform/Backend.h and screensaver/RunModeBackend.h
// ask of a backend, made from GTK 3 and X11 (backends/gtk) and GStreamer (backends/gst). A port
// to another system provides this same list in a file of its own.
#include <gtk/gtk.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>

#include "backends/gst/GstMediaPlayer.h"
#include "backends/gtk/GlibEventLoop.h"
#include "backends/gtk/GtkBitmapWindow.h"
#include "backends/gtk/LoadingScreen.h"
#include "backends/gtk/PangoTextRenderer.h"
#include "backends/gtk/PreviewWindow.h"
#include "backends/gtk/SettingsDialog.h"
#include "backends/gtk/ShowWindow.h"
#include "backends/gtk/ShowWindowEmbedded.h"
#include "backends/gtk/TerminationSignalWatch.h"
#include "backends/gtk/WebAddressLauncher.h"
#include "backends/gtk/XDisplayProbe.h"
#include "backends/posix/HugePages.h"
#include "platform/Backend.h"
#include "platform/SilentMediaPlayer.h"
#include "screensaver/RunModeBackend.h"

namespace morvale {

// --- Every run mode and the tools ---

namespace {

// The first connection to a busy X server is now and then refused for a moment (seen under
// load with the server up), so a named display gets a few more tries before the mode gives up.
// "" when connected, else why not.
//
// The show's parts speak X11 (shared-memory images, RandR monitors, XInput focus events): in a
// Wayland session GTK would take its Wayland backend and the show would stay black and deaf to
// Esc, so they go through XWayland, or say that there is no X display. The settings dialog is
// plain GTK and takes whichever backend the session offers.
std::string ConnectToDisplay(bool x11Only) {
  using namespace std::chrono;
  if (x11Only) gdk_set_allowed_backends("x11");
  // Nothing here draws with OpenGL, and GDK's probe of it at start-up loads the GL driver (and
  // with Mesa's, LLVM): a good part of the time to the loading screen and tens of MiB that stay.
  // GDK reads the variable in gtk_init; the programs started later (a web browser) get none.
  const bool glChosen = std::getenv("GDK_GL") != nullptr;
  if (!glChosen) g_setenv("GDK_GL", "disable", TRUE);
  const char* display = std::getenv("DISPLAY");
  const auto giveUp = steady_clock::now() + seconds(3);
  std::string failure;
  while (!gtk_init_check(nullptr, nullptr)) {
    if (!display || !*display || steady_clock::now() >= giveUp) {
      failure = DisplayFailure(display ? display : "");
      break;
    }
    std::this_thread::sleep_for(milliseconds(100));
  }
  if (!glChosen) g_unsetenv("GDK_GL");
  return failure;
}

}  // namespace

bool InitBackend(std::string* whyNot) {
  AdviseHugePagesForLargeBitmaps();
  static const std::string failure = ConnectToDisplay(true);
  if (whyNot) *whyNot = failure;
  return failure.empty();
}

std::unique_ptr<EventLoop> CreateEventLoop() { return std::make_unique<GlibEventLoop>(); }

std::unique_ptr<TextRenderer> CreateTextRenderer() { return std::make_unique<PangoTextRenderer>(); }

std::unique_ptr<Window> CreatePlainWindow(int width, int height, const char* title) {
  return std::make_unique<GtkBitmapWindow>(width, height, title);
}

// A screen saver without sound is better than none: when GStreamer cannot be set up, the show
// goes on with a player that plays nothing.
std::unique_ptr<MediaPlayer> CreateMediaPlayer(EventLoop& loop) {
  try {
    return std::make_unique<GstMediaPlayer>(loop);
  } catch (const std::runtime_error& e) {
    std::fprintf(stderr, "morvalesaver: %s; the show goes on without sound\n", e.what());
    return std::make_unique<SilentMediaPlayer>(loop);
  }
}

AddressLauncher CreateAddressLauncher() { return LaunchWithDefaultHandler; }

// --- Show mode ---

std::unique_ptr<BackendHold> ShowLoadingScreen(EventLoop& loop, std::function<void(int key)> onKeyDown) {
  return std::make_unique<GtkLoadingScreen>(loop, std::move(onKeyDown));
}

void KeepLoadingScreenAbove(BackendHold& loadingScreen, Window& showWindow) {
  auto* loading = dynamic_cast<GtkLoadingScreen*>(&loadingScreen);
  auto* show = dynamic_cast<GtkBitmapWindow*>(&showWindow);
  if (loading && show) loading->KeepAbove(show->Toplevel());
}

std::unique_ptr<Window> CreateShowWindow(const char* title) { return std::make_unique<GtkShowWindow>(title); }

std::unique_ptr<Window> CreateEmbeddedShowWindow(unsigned long windowId) {
  return std::make_unique<GtkEmbeddedShowWindow>(windowId);
}

std::unique_ptr<TextRenderer> CreateShowTextRenderer() {
  return std::make_unique<PangoTextRenderer>(DisplayDotsPerInch());
}

std::unique_ptr<BackendHold> WatchTerminationSignals(std::function<void()> onSignal,
                                                    std::function<void()> unanswered) {
  return std::make_unique<TerminationSignalWatch>(std::move(onSignal), std::move(unanswered));
}

// --- Configure mode ---

std::unique_ptr<SettingsDialog> CreateSettingsDialog(std::uint64_t) {
  // The same tries of a busy display as every other mode gets.
  static const bool connected = ConnectToDisplay(false).empty();
  if (!connected) return nullptr;
  return std::make_unique<GtkSettingsDialog>();
}

// --- Preview mode ---

std::optional<Rect> PreviewParentRect(std::uint64_t parent) { return X11WindowRect(parent); }

void RunPreviewWindow(std::uint64_t parent, const Bitmap& picture) { RunX11PreviewWindow(parent, picture); }

}  // namespace morvale
