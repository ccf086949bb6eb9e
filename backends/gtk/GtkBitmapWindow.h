#pragma once
// A GTK 3 window whose client area shows what its owner presents: a drawing area filling a
// top-level window, with a back buffer so that exposes repaint without asking the owner twice.
// The show window builds on it (full screen, stay on top); BitmapPresenter alone puts bitmaps
// on any GdkWindow, such as the window xscreensaver hands over.
#include <gtk/gtk.h>

#include <string>

#include "platform/Window.h"
#include "backends/gtk/BitmapPresenter.h"
#include "backends/gtk/PendingPaint.h"

namespace morvale {

// The key code a window's OnKeyDown passes for a GDK key value (kKeyEscape for Esc).
int KeyCodeOf(guint keyval);
// The button as the show's windows name it, from GDK's button number.
MouseButton MouseButtonOf(guint button);
// Shows the pointer's cursor over window, or hides it there.
void ShowCursorOver(GdkWindow* window, bool visible);

class GtkBitmapWindow : public Window {
 public:
  GtkBitmapWindow(int width, int height, const char* title);
  ~GtkBitmapWindow() override;
  GtkBitmapWindow(const GtkBitmapWindow&) = delete;
  GtkBitmapWindow& operator=(const GtkBitmapWindow&) = delete;

  int ClientWidth() const override { return width_; }
  int ClientHeight() const override { return height_; }
  // Collects r; the loop repaints it when idle unless Update comes first.
  void Invalidate(const Rect& r) override;
  void Update() override;
  void ShowCursor(bool visible) override;
  Point CursorPos() const override;
  // Hides the window and raises OnClose, once. The window manager's close button does the same.
  void Close() override;
  void Present(const Bitmap& bitmap, const Rect& r) override;
  void PresentChanged(const Bitmap& bitmap, const Rect& r, const Region& changed) override;
  std::optional<XrgbPixels> OpenDisplayPixels() override;
  void ShowDisplayPixels(const Rect& r) override;

  // For windows built on this one (full screen, stacking, focus).
  GtkWindow* Toplevel() const { return GTK_WINDOW(toplevel_); }
  GtkWidget* Area() const { return area_; }
  bool IsClosed() const { return closed_; }

 private:
  static gboolean OnDraw(GtkWidget*, cairo_t* cr, gpointer self);
  static void OnSizeAllocate(GtkWidget*, GdkRectangle* allocation, gpointer self);
  static gboolean OnKeyPress(GtkWidget*, GdkEventKey* event, gpointer self);
  static gboolean OnButtonPress(GtkWidget*, GdkEventButton* event, gpointer self);
  static gboolean OnMotion(GtkWidget*, GdkEventMotion* event, gpointer self);
  static gboolean OnCrossing(GtkWidget*, GdkEventCrossing* event, gpointer self);
  static gboolean OnFocusOut(GtkWidget*, GdkEventFocus*, gpointer self);
  static gboolean OnDelete(GtkWidget*, GdkEvent*, gpointer self);

  GtkWidget* toplevel_ = nullptr;
  GtkWidget* area_ = nullptr;
  BitmapPresenter presenter_;
  int width_, height_;
  PendingPaint pending_{[this] { Update(); }};
  bool inDraw_ = false;  // a draw handler is running: Present fills the buffer only
  bool closed_ = false;
};

}  // namespace morvale
