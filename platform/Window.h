#pragma once
// What the show window, the slide stage and the preview see of a window. The GTK backend and
// the tests' fake window implement it.
#include <functional>
#include <optional>
#include <string>

#include "raster/Bitmap.h"
#include "raster/Geometry.h"
#include "raster/PixelFormat.h"
#include "raster/Region.h"

namespace morvale {

enum class MouseButton { Left, Middle, Right };

// Key codes the show tells apart; others arrive as their X keysym / virtual-key value.
constexpr int kKeyEscape = 27;

class Window {
 public:
  virtual ~Window() = default;

  virtual int ClientWidth() const = 0;
  virtual int ClientHeight() const = 0;

  // Marks r for repainting without erasing the background.
  virtual void Invalidate(const Rect& r) = 0;
  // Repaints the invalid area at once, before returning: OnPaint is called for it and the
  // result is on the screen.
  virtual void Update() = 0;

  virtual void ShowCursor(bool visible) = 0;
  // Cursor position in screen coordinates.
  virtual Point CursorPos() const = 0;
  virtual void Close() = 0;

  // Events. OnPaint draws the area r of the client from the owner's bitmap via Present.
  std::function<void(const Rect& r)> OnPaint;
  std::function<void(int key)> OnKeyDown;
  std::function<void(MouseButton button, Point screenPos)> OnMouseDown;
  std::function<void(Point screenPos)> OnMouseMove;
  std::function<void()> OnDeactivate;
  std::function<void()> OnClose;
  // The system is ending the session (Windows): the process may be ended as soon as this
  // returns, so the owner finishes its teardown inside it. OnClose has run already.
  std::function<void()> OnEndSession;
  std::function<void()> OnResize;
  std::function<void()> OnMouseEnter;  // the pointer came over the client area
  std::function<void()> OnMouseLeave;  // the pointer left it

  // Called from OnPaint: puts the area r of the bitmap (client coordinates) on the screen.
  virtual void Present(const Bitmap& bitmap, const Rect& r) = 0;
  // The same where the window shows the bitmap already everywhere in r but the pixels of
  // `changed` (the owner's last frame changed those only): a window that keeps its own pixels
  // takes over just those.
  virtual void PresentChanged(const Bitmap& bitmap, const Rect& r, const Region& changed) {
    (void)changed;
    Present(bitmap, r);
  }

  // A frame drawn straight in the window's own display pixels, for an owner that computes
  // whole frames pixel by pixel (the fade): it spares converting a bitmap that would only be
  // shown. OpenDisplayPixels gives the pixels, the client's size, ready to be written, or
  // nothing where the window keeps none (the owner then presents bitmaps); ShowDisplayPixels
  // puts r of them on the screen at once, without OnPaint.
  virtual std::optional<XrgbPixels> OpenDisplayPixels() { return std::nullopt; }
  virtual void ShowDisplayPixels(const Rect& r) { (void)r; }
};

}  // namespace morvale
