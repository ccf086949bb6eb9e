// The preview's window: a child of a foreign X11 window (the host's preview area) that shows
// one still picture. Plain Xlib: the host's window belongs to another program, and the preview
// needs no widget, only a window, its exposes and its destruction.
#include "backends/gtk/PreviewWindow.h"
#include "backends/gtk/TerminationSignalWatch.h"

#include <glib-unix.h>
#include <glib.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <bit>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace morvale {

namespace {

struct DisplayCloser {
  void operator()(Display* d) const { XCloseDisplay(d); }
};
using DisplayPtr = std::unique_ptr<Display, DisplayCloser>;

struct ImageDestroyer {
  void operator()(XImage* image) const { XDestroyImage(image); }
};

// The host may destroy its window at any moment; a request on a window that is gone must not
// end the process the way Xlib's default handler does. Failures show in the return values.
int IgnoreXError(Display*, XErrorEvent*) { return 0; }

DisplayPtr OpenDisplay() {
  XSetErrorHandler(IgnoreXError);
  return DisplayPtr(XOpenDisplay(nullptr));
}

// One colour channel of 8 bits placed into the bits of mask.
unsigned long Channel(unsigned value, unsigned long mask) {
  if (mask == 0) return 0;
  int shift = std::countr_zero(mask);
  int bits = std::popcount(mask);
  unsigned long v = bits >= 8 ? (unsigned long)value << (bits - 8) : value >> (8 - bits);
  return (v << shift) & mask;
}

// The picture as an image in the window's own visual.
std::unique_ptr<XImage, ImageDestroyer> MakeImage(Display* display, const XWindowAttributes& attrs,
                                                  const Bitmap& picture) {
  Visual* visual = attrs.visual;
  if (visual->c_class != TrueColor && visual->c_class != DirectColor)
    throw std::runtime_error("the preview needs a true-colour X visual");
  const int w = picture.Width(), h = picture.Height();
  XImage* image = XCreateImage(display, visual, attrs.depth, ZPixmap, 0, nullptr, w, h, 32, 0);
  if (!image) throw std::runtime_error("cannot make an X image for the preview");
  std::unique_ptr<XImage, ImageDestroyer> owned(image);
  // XDestroyImage frees data with free().
  image->data = static_cast<char*>(std::calloc(std::size_t(image->bytes_per_line) * h, 1));
  if (!image->data) throw std::runtime_error("out of memory for the preview image");
  // The usual 24-bit visual stored in 32-bit little-endian pixels: whole pixels at once.
  const bool plain32 = image->bits_per_pixel == 32 && image->byte_order == LSBFirst &&
                       visual->red_mask == 0xFF0000 && visual->green_mask == 0xFF00 &&
                       visual->blue_mask == 0xFF;
  for (int y = 0; y < h; ++y) {
    const std::uint8_t* row = picture.Row(y);
    if (plain32) {
      auto* out = reinterpret_cast<std::uint32_t*>(image->data + std::size_t(y) * image->bytes_per_line);
      for (int x = 0; x < w; ++x)
        out[x] = std::uint32_t(row[3 * x]) | std::uint32_t(row[3 * x + 1]) << 8 | std::uint32_t(row[3 * x + 2]) << 16;
      continue;
    }
    for (int x = 0; x < w; ++x) {
      const std::uint8_t* p = row + 3 * x;
      XPutPixel(image, x, y,
                Channel(p[2], visual->red_mask) | Channel(p[1], visual->green_mask) |
                    Channel(p[0], visual->blue_mask));
    }
  }
  return owned;
}

// Serves the preview window's events until the host destroys it, or until a termination signal
// asks the program to end, which then ends as cleanly as after the host's close.
struct PreviewLoop {
  Display* display;
  ::Window child;
  GC gc;
  XImage* image;
  GMainLoop* loop;
  bool signalled = false;

  // Handles every event Xlib holds; false once the window is gone.
  bool ServeEvents() {
    while (XPending(display)) {
      XEvent event;
      XNextEvent(display, &event);
      if (event.type == Expose && event.xexpose.window == child) {
        const XExposeEvent& e = event.xexpose;
        XPutImage(display, child, gc, image, e.x, e.y, e.x, e.y, unsigned(e.width), unsigned(e.height));
      } else if (event.type == DestroyNotify && event.xdestroywindow.window == child) {
        return false;
      }
    }
    return true;
  }
  static gboolean OnXInput(gint, GIOCondition, gpointer self) {
    auto* state = static_cast<PreviewLoop*>(self);
    if (!state->ServeEvents()) g_main_loop_quit(state->loop);
    return G_SOURCE_CONTINUE;
  }
  static gboolean OnSignal(gpointer self) {
    auto* state = static_cast<PreviewLoop*>(self);
    state->signalled = true;
    g_main_loop_quit(state->loop);
    return G_SOURCE_CONTINUE;
  }
};

}  // namespace

std::optional<Rect> X11WindowRect(std::uint64_t window) {
  DisplayPtr display = OpenDisplay();
  if (!display) return std::nullopt;
  XWindowAttributes attrs;
  if (!XGetWindowAttributes(display.get(), ::Window(window), &attrs)) return std::nullopt;
  return Rect{0, 0, attrs.width, attrs.height};
}

void RunX11PreviewWindow(std::uint64_t parent, const Bitmap& picture) {
  DisplayPtr display = OpenDisplay();
  if (!display) throw std::runtime_error("cannot open the X display");
  Display* d = display.get();
  if (picture.Empty()) throw std::runtime_error("the preview area has no size");

  XSetWindowAttributes set{};
  set.background_pixmap = None;  // never erased: the picture covers the whole window
  set.event_mask = ExposureMask | StructureNotifyMask;
  ::Window child = XCreateWindow(d, ::Window(parent), 0, 0, unsigned(picture.Width()),
                                 unsigned(picture.Height()), 0, CopyFromParent, InputOutput,
                                 CopyFromParent, CWBackPixmap | CWEventMask, &set);
  XWindowAttributes attrs;
  if (!child || !XGetWindowAttributes(d, child, &attrs))
    throw std::runtime_error("cannot make the preview window in X window " + std::to_string(parent));
  XStoreName(d, child, "MorvaleSaver");
  XClassHint hint{const_cast<char*>("morvalesaver"), const_cast<char*>("MorvaleScreenSaverPreview")};
  XSetClassHint(d, child, &hint);

  auto image = MakeImage(d, attrs, picture);
  GC gc = XCreateGC(d, child, 0, nullptr);
  XMapWindow(d, child);
  XFlush(d);

  PreviewLoop state{d, child, gc, image.get(), g_main_loop_new(nullptr, FALSE)};
  std::vector<guint> sources{g_unix_fd_add(ConnectionNumber(d), G_IO_IN, &PreviewLoop::OnXInput, &state)};
  for (int signal : {SIGTERM, SIGINT, SIGHUP})
    sources.push_back(g_unix_signal_add(signal, &PreviewLoop::OnSignal, &state));
  ReleaseTerminationSignals();
  if (state.ServeEvents()) g_main_loop_run(state.loop);
  HoldTerminationSignals();  // the preview is over: a signal now waits and goes with the process
  for (guint source : sources) g_source_remove(source);
  g_main_loop_unref(state.loop);
  if (state.signalled) {
    // Asked to end: the window goes from the host's area now, as if the host had closed it.
    XDestroyWindow(d, child);
    XSync(d, False);
  }
  XFreeGC(d, gc);
}

}  // namespace morvale
