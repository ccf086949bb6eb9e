#include "backends/gtk/LoadingScreen.h"

#include <memory>
#include <string>
#include <utility>

#include "backends/gtk/GtkBitmapWindow.h"
#include "backends/gtk/ShowWindow.h"
#include "screensaver/LoadingScreenLook.h"

namespace morvale {
namespace {

namespace look = loading_screen;

std::string LoadingStyle() {
  return std::string("window { background-color: black; } label { color: white; font-family: ") + look::kFontFamily +
         ", sans-serif; font-weight: bold; font-size: " + std::to_string(look::kFontPixels) + "px; }";
}
constexpr int kDrawWaitMs = 1000;

}  // namespace

GtkLoadingScreen::GtkLoadingScreen(EventLoop& loop, std::function<void(int key)> onKeyDown)
    : onKeyDown_(std::move(onKeyDown)) {
  window_ = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  g_object_ref_sink(window_);
  gtk_window_set_title(GTK_WINDOW(window_), "Loading");
  // The show's window under it has the keyboard focus, and losing it would end the show.
  gtk_window_set_accept_focus(GTK_WINDOW(window_), FALSE);
  gtk_window_set_focus_on_map(GTK_WINDOW(window_), FALSE);

  GtkCssProvider* css = gtk_css_provider_new();
  gtk_css_provider_load_from_data(css, LoadingStyle().c_str(), -1, nullptr);
  GtkWidget* fixed = gtk_fixed_new();
  GtkWidget* label = gtk_label_new(look::kText);
  gtk_label_set_xalign(GTK_LABEL(label), 0);
  gtk_widget_set_size_request(label, look::kFieldWidth, look::kFieldHeight);
  for (GtkWidget* w : {window_, label})
    gtk_style_context_add_provider(gtk_widget_get_style_context(w), GTK_STYLE_PROVIDER(css),
                                   GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
  g_object_unref(css);
  gtk_fixed_put(GTK_FIXED(fixed), label, look::kFieldLeft, look::kFieldTop);
  gtk_container_add(GTK_CONTAINER(window_), fixed);

  CoverMonitor(GTK_WINDOW(window_), PointerMonitorGeometry());
  g_signal_connect_after(window_, "draw", G_CALLBACK(OnDrawn), this);
  // Without a window manager the keys go to the window under the pointer until the show window
  // takes the focus, and that is this one; a viewer's Esc must not be lost here.
  g_signal_connect(window_, "key-press-event", G_CALLBACK(OnKeyPress), this);
  gtk_widget_show_all(window_);

  // On the screen before any slow work starts.
  const std::int64_t deadline = loop.NowMs() + kDrawWaitMs;
  while (!drawn_ && loop.NowMs() < deadline) {
    loop.WaitForEventOrDeadline(deadline);
    loop.ProcessPendingEvents();
  }
  gdk_display_sync(gtk_widget_get_display(window_));
}

GtkLoadingScreen::~GtkLoadingScreen() {
  g_signal_handlers_disconnect_by_data(window_, this);
  gtk_widget_destroy(window_);
  g_object_unref(window_);
}

void GtkLoadingScreen::KeepAbove(GtkWindow* window) {
  gtk_window_set_transient_for(GTK_WINDOW(window_), window);
  if (GdkWindow* own = gtk_widget_get_window(window_)) gdk_window_raise(own);
  gdk_display_flush(gtk_widget_get_display(window_));
}

gboolean GtkLoadingScreen::OnDrawn(GtkWidget*, cairo_t*, gpointer self) {
  static_cast<GtkLoadingScreen*>(self)->drawn_ = true;
  return FALSE;
}

gboolean GtkLoadingScreen::OnKeyPress(GtkWidget*, GdkEventKey* event, gpointer self) {
  auto* screen = static_cast<GtkLoadingScreen*>(self);
  if (screen->onKeyDown_) screen->onKeyDown_(KeyCodeOf(event->keyval));
  return TRUE;
}

}  // namespace morvale
