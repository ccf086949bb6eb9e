/*
 * Builds one popup window per given rectangle, paints each black, and passes pointer motion and
 * single button presses on them to the show window's OnMouseMove and OnMouseDown. ShowCursor and
 * Hide act on every window alike, and the destructor undoes what the constructor set up, window by
 * window.
 */
#include "backends/gtk/MonitorBlanks.h"

#include "backends/gtk/GtkBitmapWindow.h"

namespace morvale {

MonitorBlanks::MonitorBlanks(const std::vector<GdkRectangle>& monitors, Window& show) : show_(show) {
  for (const GdkRectangle& m : monitors) {
    GtkWidget* window = gtk_window_new(GTK_WINDOW_POPUP);
    // The sunk reference belongs to this object and is dropped by the destructor's g_object_unref
    // after gtk_widget_destroy.
    g_object_ref_sink(window);
    windows_.push_back(window);
    gtk_window_set_title(GTK_WINDOW(window), "Blank");
    gtk_window_set_accept_focus(GTK_WINDOW(window), FALSE);
    gtk_window_set_focus_on_map(GTK_WINDOW(window), FALSE);
    gtk_widget_set_app_paintable(window, TRUE);
    gtk_widget_add_events(window, GDK_POINTER_MOTION_MASK | GDK_BUTTON_PRESS_MASK);
    gtk_window_move(GTK_WINDOW(window), m.x, m.y);
    gtk_window_resize(GTK_WINDOW(window), m.width, m.height);
    g_signal_connect(window, "draw", G_CALLBACK(OnDraw), this);
    g_signal_connect(window, "motion-notify-event", G_CALLBACK(OnMotion), this);
    g_signal_connect(window, "button-press-event", G_CALLBACK(OnButtonPress), this);
    gtk_widget_show(window);
  }
}

MonitorBlanks::~MonitorBlanks() {
  for (GtkWidget* window : windows_) {
    // Handlers are disconnected first, so no signal raised while the window is torn down reaches
    // this object.
    g_signal_handlers_disconnect_by_data(window, this);
    gtk_widget_destroy(window);
    g_object_unref(window);
  }
}

void MonitorBlanks::ShowCursor(bool visible) {
  for (GtkWidget* window : windows_) ShowCursorOver(gtk_widget_get_window(window), visible);
}

void MonitorBlanks::Hide() {
  for (GtkWidget* window : windows_) gtk_widget_hide(window);
}

gboolean MonitorBlanks::OnDraw(GtkWidget*, cairo_t* cr, gpointer) {
  cairo_set_source_rgb(cr, 0, 0, 0);
  cairo_paint(cr);
  // TRUE ends the draw signal here, so the black fill is all that is painted.
  return TRUE;
}

gboolean MonitorBlanks::OnMotion(GtkWidget*, GdkEventMotion* event, gpointer self) {
  Window& show = static_cast<MonitorBlanks*>(self)->show_;
  // Root coordinates are passed, not the blank window's own, whatever monitor the pointer is on.
  if (show.OnMouseMove) show.OnMouseMove(Point{int(event->x_root), int(event->y_root)});
  return TRUE;
}

gboolean MonitorBlanks::OnButtonPress(GtkWidget*, GdkEventButton* event, gpointer self) {
  Window& show = static_cast<MonitorBlanks*>(self)->show_;
  // GDK also sends double and triple clicks through this signal; the type test lets each press
  // reach OnMouseDown once.
  if (event->type == GDK_BUTTON_PRESS && show.OnMouseDown)
    show.OnMouseDown(MouseButtonOf(event->button), Point{int(event->x_root), int(event->y_root)});
  return TRUE;
}

}  // namespace morvale
