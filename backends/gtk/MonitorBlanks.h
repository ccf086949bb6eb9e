#pragma once
// Black windows over the monitors beside the show's, for as long as the show window lives: a
// screen saver that left them showing the desktop would show whatever is open there. They are
// outside the window manager's care, so they sit exactly on their monitors and never take the
// keyboard focus, whose loss ends the show; pointer motion and clicks on them go to the show
// window's handlers, as on the show itself.
#include <gtk/gtk.h>

#include <vector>

#include "platform/Window.h"

namespace morvale {

class MonitorBlanks {
 public:
  // One black window over each of monitors; input on them goes to show's handlers.
  MonitorBlanks(const std::vector<GdkRectangle>& monitors, Window& show);
  ~MonitorBlanks();
  MonitorBlanks(const MonitorBlanks&) = delete;
  MonitorBlanks& operator=(const MonitorBlanks&) = delete;

  void ShowCursor(bool visible);
  void Hide();

 private:
  static gboolean OnDraw(GtkWidget*, cairo_t* cr, gpointer);
  static gboolean OnMotion(GtkWidget*, GdkEventMotion* event, gpointer self);
  static gboolean OnButtonPress(GtkWidget*, GdkEventButton* event, gpointer self);

  Window& show_;
  std::vector<GtkWidget*> windows_;
};

}  // namespace morvale
