/*
 * Draws the show into an X window that another program owns, or into the root window, by copying
 * bitmaps into a presenter and putting them on that window. A GDK filter on the window turns
 * Expose into pending invalidations, ConfigureNotify into a presenter resize and a full repaint,
 * and DestroyNotify into a close. Update takes the pending area and hands it to OnPaint. Once the
 * window is destroyed nothing more is put on it, and OnClose runs at most once.
 */
#include "backends/gtk/ShowWindowEmbedded.h"

#include <memory>
#include <stdexcept>
#include <string>

#include "backends/gtk/ShowWindow.h"

// Last: Xlib's macros would clash with names above.
#include <X11/Xlib.h>
#include <gdk/gdkx.h>

namespace morvale {

GtkEmbeddedShowWindow::GtkEmbeddedShowWindow(unsigned long windowId) {
  GdkDisplay* display = gdk_display_get_default();
  if (!display || !GDK_IS_X11_DISPLAY(display)) throw std::runtime_error("no X display");
  // The root window gets a reference of its own here, so the destructor's single unref fits either
  // branch.
  if (windowId == 0) {
    window_ = gdk_get_default_root_window();
    g_object_ref(window_);
  } else {
    window_ = gdk_x11_window_foreign_new_for_display(display, ::Window(windowId));
    if (!window_)
      throw std::runtime_error("there is no window " + std::to_string(windowId) + " to draw into");
  }
  width_ = gdk_window_get_width(window_);
  height_ = gdk_window_get_height(window_);
  presenter_.Resize(width_, height_);
  // The exposure and structure bits are added to the mask the window already has rather than
  // replacing it; without them the filter would never see Expose, ConfigureNotify or
  // DestroyNotify.
  gdk_window_set_events(window_, GdkEventMask(gdk_window_get_events(window_) |
                                              GDK_EXPOSURE_MASK | GDK_STRUCTURE_MASK));
  gdk_window_add_filter(window_, Filter, this);
}

GtkEmbeddedShowWindow::~GtkEmbeddedShowWindow() {
  gdk_window_remove_filter(window_, Filter, this);
  g_object_unref(window_);
}

GdkFilterReturn GtkEmbeddedShowWindow::Filter(GdkXEvent* xevent, GdkEvent*, gpointer self) {
  auto* w = static_cast<GtkEmbeddedShowWindow*>(self);
  const XEvent* event = static_cast<const XEvent*>(xevent);
  if (event->type == Expose) {
    const XExposeEvent& e = event->xexpose;
    // X gives an origin and a size, while Rect takes the far edges: x 10 with width 5 becomes left
    // 10, right 15.
    w->Invalidate(Rect{e.x, e.y, e.x + e.width, e.y + e.height});
  } else if (event->type == ConfigureNotify) {
    w->Resized(event->xconfigure.width, event->xconfigure.height);
  } else if (event->type == DestroyNotify) {
    w->gone_ = true;  // the host took its window away: nothing left to show in
    w->Close();
  }
  return GDK_FILTER_CONTINUE;
}

void GtkEmbeddedShowWindow::Resized(int width, int height) {
  // ConfigureNotify also comes for moves and restacking; an unchanged size leaves the presenter
  // and the picture alone.
  if (width == width_ && height == height_) return;
  width_ = width;
  height_ = height;
  presenter_.Resize(width, height);
  if (OnResize) OnResize();
  Invalidate(Rect{0, 0, width, height});
}

void GtkEmbeddedShowWindow::Invalidate(const Rect& r) { pending_.Add(r, width_, height_); }

void GtkEmbeddedShowWindow::Update() {
  const Rect r = pending_.Take();
  if (!r.IsEmpty() && OnPaint) OnPaint(r);
}

void GtkEmbeddedShowWindow::Present(const Bitmap& bitmap, const Rect& r) {
  presenter_.CopyIn(bitmap, r);
  ShowBuffer(r);
}

void GtkEmbeddedShowWindow::PresentChanged(const Bitmap& bitmap, const Rect& r,
                                           const Region& changed) {
  presenter_.CopyIn(bitmap, r, &changed);
  ShowBuffer(r);
}

void GtkEmbeddedShowWindow::ShowDisplayPixels(const Rect& r) {
  presenter_.WrittenIn(r);
  ShowBuffer(r);
}

void GtkEmbeddedShowWindow::ShowBuffer(const Rect& r) {
  // After DestroyNotify there is no window left to put on.
  if (gone_) return;
  // The host may destroy its window at any moment; an error about it must not end the program
  // before the teardown has run.
  GdkDisplay* display = gdk_window_get_display(window_);
  gdk_x11_display_error_trap_push(display);
  presenter_.Show(window_, r);
  gdk_x11_display_error_trap_pop_ignored(display);
}

Point GtkEmbeddedShowWindow::CursorPos() const { return PointerPosition(); }

void GtkEmbeddedShowWindow::Close() {
  // DestroyNotify and the show's own close can both arrive here; the flag keeps OnClose to a
  // single call.
  if (closed_) return;
  closed_ = true;
  if (OnClose) OnClose();
}

}  // namespace morvale
