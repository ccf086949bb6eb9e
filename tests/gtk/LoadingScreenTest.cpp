// The loading screen under the X server: it is on the screen once made, and a key pressed on it
// reaches the show, coded as the show window codes it, since it may hold the keyboard while the
// show window is made.
#include "backends/gtk/LoadingScreen.h"

#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <vector>

#include "platform/Backend.h"
#include "platform/Window.h"
#include "backends/gtk/GlibEventLoop.h"

namespace morvale {
namespace {

TEST(LoadingScreen, KeysPressedOnItGoToTheShow) {
  if (!InitBackend()) GTEST_SKIP() << "no X display";
  GlibEventLoop loop;
  std::vector<int> keys;
  GtkLoadingScreen screen(loop, [&](int key) { keys.push_back(key); });
  GdkWindow* window = gtk_widget_get_window(screen.Widget());
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(gdk_window_is_viewable(window));

  for (guint keyval : {guint(GDK_KEY_Escape), guint(GDK_KEY_a)}) {
    GdkEvent* press = gdk_event_new(GDK_KEY_PRESS);
    press->key.window = GDK_WINDOW(g_object_ref(window));
    press->key.keyval = keyval;
    gdk_event_set_device(press, gdk_seat_get_keyboard(gdk_display_get_default_seat(gdk_display_get_default())));
    gtk_main_do_event(press);
    gdk_event_free(press);
  }
  EXPECT_EQ(keys, (std::vector<int>{kKeyEscape, int(GDK_KEY_a)}));
}

}  // namespace
}  // namespace morvale
