#pragma once
// The show's own window: a GtkBitmapWindow made borderless and full screen on the monitor the
// pointer is on, kept above the others and out of the taskbar, with the keyboard focus, and
// the other monitors blanked. While it lives the X server's screen saver is held off, as the
// show is the screen saver.
#include <gtk/gtk.h>

#include <memory>
#include <vector>

#include "backends/gtk/GtkBitmapWindow.h"
#include "backends/gtk/MonitorBlanks.h"
#include "backends/gtk/Monitors.h"

namespace morvale {

// The display's density in dots per inch for text: the desktop's setting (XSETTINGS Xft/DPI, as
// GDK reports it) when it differs from 96, else Xft.dpi of the X resources (xrdb), else 96.
// Divided by GDK's window scale, which enlarges everything drawn already.
double DisplayDotsPerInch();

class GtkShowWindow final : public GtkBitmapWindow {
 public:
  explicit GtkShowWindow(const char* title);
  ~GtkShowWindow() override;

  void ShowCursor(bool visible) override;
  void Close() override;

 private:
  GtkShowWindow(const char* title, const std::vector<GdkRectangle>& monitors);
  GtkShowWindow(const char* title, const std::vector<GdkRectangle>& monitors, const GdkRectangle& shown);
  static gboolean OnMapped(GtkWidget* widget, GdkEvent*, gpointer self);
  static GdkFilterReturn WatchFocus(GdkXEvent* xevent, GdkEvent*, gpointer self);
  static gboolean KeepScreenSaverOff(gpointer self);

  std::unique_ptr<MonitorBlanks> blanks_;
  guint screenSaverTimer_ = 0;
  GdkWindow* watched_ = nullptr;
  int inputOpcode_ = -1;  // the XInput extension's major opcode
};

}  // namespace morvale
