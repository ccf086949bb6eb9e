/*
 * Shows a BitmapPresenter's buffer in a GTK toplevel holding one drawing area, and turns GTK's
 * signals into the owner's callbacks. Frames reach the screen two ways: Present, PresentChanged
 * and ShowDisplayPixels fill the presenter and put the area at once, while an expose runs OnDraw,
 * which has OnPaint fill the clip and then shows the buffer itself. inDraw_ marks the time inside
 * OnDraw, when presenting only fills the buffer and pixels are not opened. Invalidate gathers
 * areas that a later Update hands to OnPaint.
 */
#include "backends/gtk/GtkBitmapWindow.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace morvale {

// Escape becomes kKeyEscape; every other keyval is passed on as its number.
int KeyCodeOf(guint keyval) { return keyval == GDK_KEY_Escape ? kKeyEscape : int(keyval); }

// Buttons 2 and 3 are mapped; any other number, 1 included, counts as Left.
MouseButton MouseButtonOf(guint button) {
  switch (button) {
    case 2: return MouseButton::Middle;
    case 3: return MouseButton::Right;
    default: return MouseButton::Left;
  }
}

// A null cursor takes the parent's; the blank one is released after setting, the window keeping
// its own reference.
void ShowCursorOver(GdkWindow* window, bool visible) {
  if (!window) return;
  if (visible) {
    gdk_window_set_cursor(window, nullptr);
    return;
  }
  GdkCursor* blank = gdk_cursor_new_for_display(gdk_window_get_display(window), GDK_BLANK_CURSOR);
  gdk_window_set_cursor(window, blank);
  g_object_unref(blank);
}

GtkBitmapWindow::GtkBitmapWindow(int width, int height, const char* title)
    : width_(width), height_(height) {
  // Sized before the widgets exist, so the first draw already has a buffer.
  presenter_.Resize(width, height);
  toplevel_ = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  // Sinking gives this object a reference of its own, which the destructor's unref releases after
  // destroying the window.
  g_object_ref_sink(toplevel_);
  gtk_window_set_title(GTK_WINDOW(toplevel_), title ? title : "");
  gtk_window_set_default_size(GTK_WINDOW(toplevel_), width, height);
  area_ = gtk_drawing_area_new();
  // A 1 by 1 request lets the area take whatever size the toplevel gets.
  gtk_widget_set_size_request(area_, 1, 1);
  gtk_widget_set_can_focus(area_, TRUE);
  gtk_widget_add_events(area_, GDK_KEY_PRESS_MASK | GDK_BUTTON_PRESS_MASK |
                                   GDK_POINTER_MOTION_MASK | GDK_ENTER_NOTIFY_MASK |
                                   GDK_LEAVE_NOTIFY_MASK | GDK_FOCUS_CHANGE_MASK);
  gtk_container_add(GTK_CONTAINER(toplevel_), area_);
  g_signal_connect(area_, "draw", G_CALLBACK(OnDraw), this);
  g_signal_connect(area_, "size-allocate", G_CALLBACK(OnSizeAllocate), this);
  // Key presses and focus loss are taken on the toplevel, the other input on the area.
  g_signal_connect(toplevel_, "key-press-event", G_CALLBACK(OnKeyPress), this);
  g_signal_connect(area_, "button-press-event", G_CALLBACK(OnButtonPress), this);
  g_signal_connect(area_, "motion-notify-event", G_CALLBACK(OnMotion), this);
  g_signal_connect(area_, "enter-notify-event", G_CALLBACK(OnCrossing), this);
  g_signal_connect(area_, "leave-notify-event", G_CALLBACK(OnCrossing), this);
  g_signal_connect(toplevel_, "focus-out-event", G_CALLBACK(OnFocusOut), this);
  g_signal_connect(toplevel_, "delete-event", G_CALLBACK(OnDelete), this);
  gtk_widget_show_all(toplevel_);
  gtk_widget_grab_focus(area_);
}

GtkBitmapWindow::~GtkBitmapWindow() {
  // Disconnected first, so no handler runs on this object while the widgets are being destroyed.
  g_signal_handlers_disconnect_by_data(area_, this);
  g_signal_handlers_disconnect_by_data(toplevel_, this);
  gtk_widget_destroy(toplevel_);
  g_object_unref(toplevel_);
}

gboolean GtkBitmapWindow::OnDraw(GtkWidget*, cairo_t* cr, gpointer self) {
  auto* w = static_cast<GtkBitmapWindow*>(self);
  double x1, y1, x2, y2;
  cairo_clip_extents(cr, &x1, &y1, &x2, &y2);
  // Right and bottom are rounded up so a partly covered pixel is painted: a clip from 10.2 to 20.5
  // gives left 10 and right 21.
  const Rect r{int(x1), int(y1), int(x2 + 0.999), int(y2 + 0.999)};
  if (w->OnPaint && !r.IsEmpty()) {
    // While set, Present and PresentChanged only fill the buffer, and the showing below covers the
    // whole clip.
    w->inDraw_ = true;
    w->OnPaint(r);
    w->inDraw_ = false;
  }
  // The area has an X window of its own (the image is put on it), and what GTK paints there
  // does not reach the screen (seen on Xvfb): an exposed area kept what lay over it, such as
  // the loading screen's text. The image is put on it directly, as every frame is; that also
  // spares cairo's copy of a full screen through a shared-memory pool of its own.
  GdkWindow* own = gtk_widget_get_window(w->area_);
  if (w->presenter_.PutsOn(own))
    w->presenter_.Show(own, r);
  else
    w->presenter_.PaintOn(cr);
  // TRUE ends the signal here, so GTK paints nothing more over the image.
  return TRUE;
}

void GtkBitmapWindow::OnSizeAllocate(GtkWidget*, GdkRectangle* allocation, gpointer self) {
  auto* w = static_cast<GtkBitmapWindow*>(self);
  // An unchanged size is ignored, so Resize and OnResize run only on a real change.
  if (allocation->width == w->width_ && allocation->height == w->height_) return;
  w->width_ = allocation->width;
  w->height_ = allocation->height;
  w->presenter_.Resize(w->width_, w->height_);
  if (w->OnResize) w->OnResize();
}

gboolean GtkBitmapWindow::OnKeyPress(GtkWidget*, GdkEventKey* event, gpointer self) {
  auto* w = static_cast<GtkBitmapWindow*>(self);
  if (w->OnKeyDown) w->OnKeyDown(KeyCodeOf(event->keyval));
  return TRUE;
}

gboolean GtkBitmapWindow::OnButtonPress(GtkWidget*, GdkEventButton* event, gpointer self) {
  auto* w = static_cast<GtkBitmapWindow*>(self);
  // Only single presses count; GDK's double and triple press events are skipped.
  if (event->type == GDK_BUTTON_PRESS && w->OnMouseDown)
    w->OnMouseDown(MouseButtonOf(event->button), Point{int(event->x_root), int(event->y_root)});
  return TRUE;
}

gboolean GtkBitmapWindow::OnMotion(GtkWidget*, GdkEventMotion* event, gpointer self) {
  auto* w = static_cast<GtkBitmapWindow*>(self);
  if (w->OnMouseMove) w->OnMouseMove(Point{int(event->x_root), int(event->y_root)});
  return TRUE;
}

gboolean GtkBitmapWindow::OnCrossing(GtkWidget*, GdkEventCrossing* event, gpointer self) {
  auto* w = static_cast<GtkBitmapWindow*>(self);
  const auto& handler = event->type == GDK_ENTER_NOTIFY ? w->OnMouseEnter : w->OnMouseLeave;
  if (handler) handler();
  // FALSE lets other handlers see the crossing too.
  return FALSE;
}

gboolean GtkBitmapWindow::OnFocusOut(GtkWidget*, GdkEventFocus*, gpointer self) {
  auto* w = static_cast<GtkBitmapWindow*>(self);
  if (w->OnDeactivate) w->OnDeactivate();
  return FALSE;
}

gboolean GtkBitmapWindow::OnDelete(GtkWidget*, GdkEvent*, gpointer self) {
  // Close hides the window and calls OnClose; destruction is left to the destructor.
  static_cast<GtkBitmapWindow*>(self)->Close();
  return TRUE;  // the owner decides when the window goes
}

void GtkBitmapWindow::Invalidate(const Rect& r) { pending_.Add(r, width_, height_); }

void GtkBitmapWindow::Update() {
  // The gathered area is taken and handed to OnPaint; an empty one paints nothing.
  const Rect r = pending_.Take();
  if (!r.IsEmpty() && OnPaint) OnPaint(r);
}

void GtkBitmapWindow::Present(const Bitmap& bitmap, const Rect& r) {
  presenter_.CopyIn(bitmap, r);
  if (!inDraw_) presenter_.Show(gtk_widget_get_window(area_), r);
}

void GtkBitmapWindow::PresentChanged(const Bitmap& bitmap, const Rect& r, const Region& changed) {
  // Only the changed pixels are converted, but the whole of r is put on the window.
  presenter_.CopyIn(bitmap, r, &changed);
  if (!inDraw_) presenter_.Show(gtk_widget_get_window(area_), r);
}

std::optional<XrgbPixels> GtkBitmapWindow::OpenDisplayPixels() {
  if (inDraw_) return std::nullopt;  // the draw handler paints from presented bitmaps
  return presenter_.OpenPixels();
}

void GtkBitmapWindow::ShowDisplayPixels(const Rect& r) {
  presenter_.WrittenIn(r);
  // Shows at once; OpenDisplayPixels gives no pixels inside a draw, so this follows a write made
  // outside one.
  presenter_.Show(gtk_widget_get_window(area_), r);
}

void GtkBitmapWindow::ShowCursor(bool visible) { ShowCursorOver(gtk_widget_get_window(area_), visible); }

Point GtkBitmapWindow::CursorPos() const {
  // The default seat's pointer position on the screen, or 0, 0 when there is no seat or pointer.
  GdkDisplay* display = gtk_widget_get_display(toplevel_);
  GdkSeat* seat = gdk_display_get_default_seat(display);
  GdkDevice* pointer = seat ? gdk_seat_get_pointer(seat) : nullptr;
  int x = 0, y = 0;
  if (pointer) gdk_device_get_position(pointer, nullptr, &x, &y);
  return Point{x, y};
}

void GtkBitmapWindow::Close() {
  // closed_ keeps OnClose to one call however many delete events arrive.
  if (closed_) return;
  closed_ = true;
  gtk_widget_hide(toplevel_);
  if (OnClose) OnClose();
}

}  // namespace morvale
