#pragma once
// The show's own window: a GtkBitmapWindow made borderless and full screen on the monitor the
// pointer is on, kept above the others and out of the taskbar, with the keyboard focus. While
// it lives the X server's screen saver is held off, as the show is the screen saver.
#include <gtk/gtk.h>

#include "platform/gtk/GtkBitmapWindow.h"

namespace morvale {

// The display's density in dots per inch for text: the desktop's setting (XSETTINGS Xft/DPI, as
// GDK reports it) when it differs from 96, else Xft.dpi of the X resources (xrdb), else 96.
// Divided by GDK's window scale, which enlarges everything drawn already.
double DisplayDotsPerInch();

// Where the pointer is, in screen coordinates.
Point PointerPosition();
// The geometry of the monitor under the pointer.
GdkRectangle PointerMonitorGeometry();

// Places a top-level window over the whole monitor: a full-screen request to the window
// manager, and the position and size set directly for an X server without one.
void CoverMonitor(GtkWindow* window, const GdkRectangle& monitor);

class GtkShowWindow final : public GtkBitmapWindow {
 public:
  explicit GtkShowWindow(const char* title);
  ~GtkShowWindow() override;

 private:
  static gboolean OnMapped(GtkWidget* widget, GdkEvent*, gpointer self);
  static GdkFilterReturn WatchFocus(GdkXEvent* xevent, GdkEvent*, gpointer self);
  static gboolean KeepScreenSaverOff(gpointer self);

  guint screenSaverTimer_ = 0;
  GdkWindow* watched_ = nullptr;
  int inputOpcode_ = -1;  // the XInput extension's major opcode
};

}  // namespace morvale
