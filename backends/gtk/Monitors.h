#pragma once
// The monitors of the display and where a full-screen window goes on them. The X server's RandR
// monitors come first: they are what desktops set up and window managers follow, also where
// one screen is split into parts without outputs of their own, which GDK 3 leaves out. GDK's
// own list stands in where RandR gives none. All in GDK's coordinates.
#include <gtk/gtk.h>

#include <vector>

#include "raster/Geometry.h"

namespace morvale {

// Every active monitor; never empty.
std::vector<GdkRectangle> MonitorGeometries();

// The monitor holding p, else the nearest one (p in a gap between monitors of different sizes).
GdkRectangle MonitorAt(const std::vector<GdkRectangle>& monitors, Point p);

// The monitors that share no pixel with shown, each place once (platform/MonitorLayout.h).
std::vector<GdkRectangle> MonitorsBeside(const std::vector<GdkRectangle>& monitors, const GdkRectangle& shown);

// Where the pointer is, in screen coordinates.
Point PointerPosition();
// The geometry of the monitor under the pointer.
GdkRectangle PointerMonitorGeometry();

// Places a top-level window over the whole monitor: a full-screen request to the window
// manager, and the position and size set directly for an X server without one.
void CoverMonitor(GtkWindow* window, const GdkRectangle& monitor);

}  // namespace morvale
