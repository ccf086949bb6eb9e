#include "backends/gtk/ShowWindow.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>


// Last: Xlib's macros would clash with names above.
#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>
#include <gdk/gdkx.h>

namespace morvale {
namespace {

// The X server counts idle time towards its own screen saver; resetting the count this often
// keeps it off for the show without changing the server's settings, so nothing needs undoing
// if the show dies.
constexpr guint kScreenSaverResetSeconds = 20;

void ResetScreenSaver() {
  GdkDisplay* display = gdk_display_get_default();
  if (display && GDK_IS_X11_DISPLAY(display)) {
    XResetScreenSaver(GDK_DISPLAY_XDISPLAY(display));
    XFlush(GDK_DISPLAY_XDISPLAY(display));
  }
}

}  // namespace

double DisplayDotsPerInch() {
  constexpr double kPlain = 96.0;
  GdkDisplay* display = gdk_display_get_default();
  if (!display) return kPlain;
  const double desktop = gdk_screen_get_resolution(gdk_display_get_default_screen(display));
  if (desktop > 0 && desktop != kPlain) return std::clamp(desktop, 48.0, 960.0);
  if (!GDK_IS_X11_DISPLAY(display)) return kPlain;
  const char* resources = XResourceManagerString(GDK_DISPLAY_XDISPLAY(display));
  if (!resources) return kPlain;
  // "Xft.dpi:" at the start of a line, then the number.
  constexpr std::string_view kKey = "Xft.dpi:";
  const std::string_view all(resources);
  for (std::size_t at = 0; at < all.size();) {
    const std::size_t end = std::min(all.find('\n', at), all.size());
    const std::string_view line = all.substr(at, end - at);
    at = end + 1;
    if (line.substr(0, kKey.size()) != kKey) continue;
    const double dpi = std::atof(std::string(line.substr(kKey.size())).c_str());
    if (dpi <= 0) return kPlain;
    GdkMonitor* monitor = gdk_display_get_primary_monitor(display);
    if (!monitor) monitor = gdk_display_get_monitor(display, 0);
    const int scale = monitor ? std::max(gdk_monitor_get_scale_factor(monitor), 1) : 1;
    return std::clamp(dpi / scale, 48.0, 960.0);
  }
  return kPlain;
}

GtkShowWindow::GtkShowWindow(const char* title) : GtkShowWindow(title, MonitorGeometries()) {}

GtkShowWindow::GtkShowWindow(const char* title, const std::vector<GdkRectangle>& monitors)
    : GtkShowWindow(title, monitors, MonitorAt(monitors, PointerPosition())) {}

GtkShowWindow::GtkShowWindow(const char* title, const std::vector<GdkRectangle>& monitors,
                             const GdkRectangle& shown)
    : GtkBitmapWindow(shown.width, shown.height, title) {
  // The base has asked for the window to be shown already; hiding it again would count as
  // losing the focus, so it is set up to cover the monitor while it appears.
  CoverMonitor(Toplevel(), shown);
  // Elsewhere than on X the compositor places and stacks windows itself.
  GdkDisplay* display = gdk_display_get_default();
  const bool onX = display && GDK_IS_X11_DISPLAY(display);
  blanks_ = std::make_unique<MonitorBlanks>(onX ? MonitorsBeside(monitors, shown) : std::vector<GdkRectangle>{},
                                            *this);
  g_signal_connect(Toplevel(), "map-event", G_CALLBACK(OnMapped), this);
  // GTK reports every focus change alike; the X events tell a real loss from the focus moving
  // with the pointer or a grab, which must not end the show. GTK 3 asks the X server for the
  // XInput 2 focus events, which then come instead of the core ones, so both kinds are read.
  g_signal_handlers_block_matched(Toplevel(), GSignalMatchType(G_SIGNAL_MATCH_ID | G_SIGNAL_MATCH_DATA),
                                  g_signal_lookup("focus-out-event", GTK_TYPE_WIDGET), 0, nullptr,
                                  nullptr, static_cast<GtkBitmapWindow*>(this));
  watched_ = gtk_widget_get_window(GTK_WIDGET(Toplevel()));
  int event = 0, error = 0;
  if (onX && !XQueryExtension(GDK_DISPLAY_XDISPLAY(display), "XInputExtension", &inputOpcode_, &event, &error))
    inputOpcode_ = -1;
  if (watched_) {
    g_object_ref(watched_);
    gdk_window_add_filter(watched_, WatchFocus, this);
  }
  ResetScreenSaver();
  screenSaverTimer_ = g_timeout_add_seconds(kScreenSaverResetSeconds, KeepScreenSaverOff, this);
}

GtkShowWindow::~GtkShowWindow() {
  if (screenSaverTimer_) g_source_remove(screenSaverTimer_);
  if (watched_) {
    gdk_window_remove_filter(watched_, WatchFocus, this);
    g_object_unref(watched_);
  }
  g_signal_handlers_disconnect_by_func(Toplevel(), reinterpret_cast<gpointer>(OnMapped), this);
}

void GtkShowWindow::ShowCursor(bool visible) {
  GtkBitmapWindow::ShowCursor(visible);
  blanks_->ShowCursor(visible);
}

// The other monitors' blanks go with the show's picture, not when the teardown is over.
void GtkShowWindow::Close() {
  blanks_->Hide();
  GtkBitmapWindow::Close();
}

gboolean GtkShowWindow::OnMapped(GtkWidget* widget, GdkEvent*, gpointer) {
  GdkWindow* window = gtk_widget_get_window(widget);
  if (!window) return FALSE;
  GdkScreen* screen = gdk_window_get_screen(window);
  if (!GDK_IS_X11_SCREEN(screen) ||
      gdk_x11_screen_supports_net_wm_hint(screen, gdk_atom_intern_static_string("_NET_ACTIVE_WINDOW"))) {
    gdk_window_focus(window, GDK_CURRENT_TIME);  // the window manager's business
    return FALSE;
  }
  // Without a window manager nobody gives the keyboard focus to a new window. It is set
  // directly, without the raise GDK would add, which would put the window over the loading
  // screen.
  GdkDisplay* display = gdk_window_get_display(window);
  gdk_x11_display_error_trap_push(display);
  XSetInputFocus(GDK_DISPLAY_XDISPLAY(display), GDK_WINDOW_XID(window), RevertToParent, CurrentTime);
  gdk_x11_display_error_trap_pop_ignored(display);
  return FALSE;
}

GdkFilterReturn GtkShowWindow::WatchFocus(GdkXEvent* xevent, GdkEvent*, gpointer self) {
  auto* w = static_cast<GtkShowWindow*>(self);
  const XEvent* event = static_cast<const XEvent*>(xevent);
  if (w->IsClosed()) return GDK_FILTER_CONTINUE;
  int mode = 0, detail = 0;
  ::Window from = None;
  if (event->type == FocusOut) {
    mode = event->xfocus.mode;
    detail = event->xfocus.detail;
    from = event->xfocus.window;
  } else if (event->type == GenericEvent && event->xcookie.extension == w->inputOpcode_ &&
             event->xcookie.evtype == XI_FocusOut && event->xcookie.data) {
    const auto* focus = static_cast<const XIFocusOutEvent*>(event->xcookie.data);
    mode = focus->mode;
    detail = focus->detail;
    from = focus->event;
  } else {
    return GDK_FILTER_CONTINUE;
  }
  // GDK keeps an input-only child of the toplevel for the window manager's focus protocol, and
  // the focus moves between the two as the window manager hands it over; those events come here
  // too. Only the toplevel's own events tell whether the focus left the window: when it leaves
  // from the child, the toplevel hears of it as a virtual crossing.
  if (from != GDK_WINDOW_XID(w->watched_)) return GDK_FILTER_CONTINUE;
  // The core and XInput 2 values agree: Normal 0, Grab 1, Ungrab 2, WhileGrabbed 3, and
  // XInput 2's passive grabs 4 and 5.
  const bool grab = mode != NotifyNormal && mode != NotifyWhileGrabbed;
  const bool withPointer = detail == NotifyPointer || detail == NotifyInferior;
  if (!grab && !withPointer && w->OnDeactivate) w->OnDeactivate();
  return GDK_FILTER_CONTINUE;
}

gboolean GtkShowWindow::KeepScreenSaverOff(gpointer) {
  ResetScreenSaver();
  return G_SOURCE_CONTINUE;
}

}  // namespace morvale
