/*
 * Gathers the monitor rectangles: RandR 1.5's active monitors on an X11 display, else GDK's
 * monitor list, else a single 640 by 480 rectangle, so the list is never empty. MonitorAt picks
 * from such a list by squared distance to a point, PointerMonitorGeometry applies it to the
 * pointer, and MonitorsBeside converts to and from Rect around the layout function of the same
 * name. CoverMonitor takes a rectangle from this list.
 */
#include "backends/gtk/Monitors.h"

#include <algorithm>
#include <cstdint>

#include "platform/MonitorLayout.h"

// Last: Xlib's macros would clash with names above.
#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>
#include <gdk/gdkx.h>

namespace morvale {
namespace {

// RandR 1.5's active monitors, in X pixels divided by GDK's window scale.
std::vector<GdkRectangle> RandrMonitors(GdkDisplay* display) {
  std::vector<GdkRectangle> found;
  if (!display || !GDK_IS_X11_DISPLAY(display)) return found;
  ::Display* x = GDK_DISPLAY_XDISPLAY(display);
  // The version is folded into one number: 1.4 gives 104 and is refused, 1.5 gives 105;
  // XRRGetMonitors needs 1.5.
  int event = 0, error = 0, major = 0, minor = 0;
  if (!XRRQueryExtension(x, &event, &error) || !XRRQueryVersion(x, &major, &minor) ||
      major * 100 + minor < 105)
    return found;
  GdkWindow* root = gdk_screen_get_root_window(gdk_display_get_default_screen(display));
  // X pixels are divided by the root window's scale; a 3840 wide monitor at scale 2 becomes 1920.
  // The floor of 1 keeps the division away from zero.
  const int scale = std::max(gdk_window_get_scale_factor(root), 1);
  int count = 0;
  // The trap swallows an X error from the request; monitors may then be null, which the loop and
  // the free below check.
  gdk_x11_display_error_trap_push(display);
  XRRMonitorInfo* monitors = XRRGetMonitors(x, GDK_WINDOW_XID(root), True, &count);
  gdk_x11_display_error_trap_pop_ignored(display);
  for (int i = 0; monitors && i < count; ++i) {
    const XRRMonitorInfo& m = monitors[i];
    // Monitors with no width or height are left out.
    if (m.width > 0 && m.height > 0) found.push_back({m.x / scale, m.y / scale, m.width / scale, m.height / scale});
  }
  if (monitors) XRRFreeMonitors(monitors);
  return found;
}

std::int64_t SquaredDistance(const GdkRectangle& r, Point p) {
  // Zero inside r; outside, the distance to the nearest edge pixel. For r at x 0 with width 1920
  // and p.x 2000, dx is 2000 - 1919 = 81. Sixty-four bits keep the squares from overflowing.
  const std::int64_t dx = p.x < r.x ? r.x - p.x : p.x >= r.x + r.width ? p.x - (r.x + r.width - 1) : 0;
  const std::int64_t dy = p.y < r.y ? r.y - p.y : p.y >= r.y + r.height ? p.y - (r.y + r.height - 1) : 0;
  return dx * dx + dy * dy;
}

}  // namespace

std::vector<GdkRectangle> MonitorGeometries() {
  GdkDisplay* display = gdk_display_get_default();
  std::vector<GdkRectangle> monitors = RandrMonitors(display);
  if (!monitors.empty()) return monitors;
  for (int i = 0, n = display ? gdk_display_get_n_monitors(display) : 0; i < n; ++i) {
    GdkRectangle g;
    gdk_monitor_get_geometry(gdk_display_get_monitor(display, i), &g);
    monitors.push_back(g);
  }
  // Keeps the promise that the list is never empty when neither RandR nor GDK reports a monitor.
  if (monitors.empty()) monitors.push_back({0, 0, 640, 480});
  return monitors;
}

GdkRectangle MonitorAt(const std::vector<GdkRectangle>& monitors, Point p) {
  if (monitors.empty()) return {0, 0, 640, 480};
  // min_element keeps the first of equal distances, so a point inside overlapping monitors gets
  // the earliest listed.
  return *std::min_element(monitors.begin(), monitors.end(), [p](const GdkRectangle& a, const GdkRectangle& b) {
    return SquaredDistance(a, p) < SquaredDistance(b, p);
  });
}

std::vector<GdkRectangle> MonitorsBeside(const std::vector<GdkRectangle>& monitors, const GdkRectangle& shown) {
  // Width and height become right and bottom edges and back: {1920, 0, 1280, 1024} becomes Rect
  // {1920, 0, 3200, 1024}.
  const auto toRect = [](const GdkRectangle& g) { return Rect{g.x, g.y, g.x + g.width, g.y + g.height}; };
  std::vector<Rect> all;
  for (const GdkRectangle& m : monitors) all.push_back(toRect(m));
  std::vector<GdkRectangle> beside;
  for (const Rect& r : MonitorsBeside(all, toRect(shown))) beside.push_back({r.left, r.top, r.Width(), r.Height()});
  return beside;
}

Point PointerPosition() {
  GdkSeat* seat = gdk_display_get_default_seat(gdk_display_get_default());
  GdkDevice* pointer = seat ? gdk_seat_get_pointer(seat) : nullptr;
  Point p;
  // Without a pointer device the Point is returned as default-constructed.
  if (pointer) gdk_device_get_position(pointer, nullptr, &p.x, &p.y);
  return p;
}

GdkRectangle PointerMonitorGeometry() { return MonitorAt(MonitorGeometries(), PointerPosition()); }

void CoverMonitor(GtkWindow* window, const GdkRectangle& monitor) {
  gtk_window_set_decorated(window, FALSE);
  gtk_window_set_keep_above(window, TRUE);
  gtk_window_set_skip_taskbar_hint(window, TRUE);
  gtk_window_set_skip_pager_hint(window, TRUE);
  gtk_window_move(window, monitor.x, monitor.y);
  gtk_window_resize(window, monitor.width, monitor.height);
  // The window manager is told the monitor by GDK's number where GDK knows it; otherwise it
  // takes the monitor the window stands on, as placed above.
  GdkDisplay* display = gdk_display_get_default();
  for (int i = 0, n = gdk_display_get_n_monitors(display); i < n; ++i) {
    GdkRectangle g;
    gdk_monitor_get_geometry(gdk_display_get_monitor(display, i), &g);
    // Only a GDK monitor with exactly the same position and size counts; a part of a split screen
    // known only to RandR matches none and falls through to the plain full-screen request.
    if (gdk_rectangle_equal(&g, &monitor)) {
      gtk_window_fullscreen_on_monitor(window, gtk_window_get_screen(window), i);
      return;
    }
  }
  gtk_window_fullscreen(window);
}

}  // namespace morvale
