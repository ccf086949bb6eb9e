#pragma once
// A window for unit tests: keeps what its owner presents in a client-sized bitmap, records
// invalidations, updates and presents, and lets the test raise input events.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "raster/Bitmap.h"
#include "platform/Window.h"

namespace morvale {

class FakeWindow : public Window {
 public:
  FakeWindow(int width = 64, int height = 48);

  int ClientWidth() const override { return width_; }
  int ClientHeight() const override { return height_; }
  // Adds r, cut to the client area, to the invalid area (kept as its bounding rectangle).
  void Invalidate(const Rect& r) override;
  // Paints the invalid area through OnPaint, if there is one, and clears it.
  void Update() override;
  void ShowCursor(bool visible) override { cursorVisible_ = visible; }
  Point CursorPos() const override { return cursorPos_; }
  // Marks the window closed and raises OnClose, once.
  void Close() override;
  // Copies r of bitmap onto the screen image; with KeepFrames also keeps the whole image.
  void Present(const Bitmap& bitmap, const Rect& r) override;
  // Copies only the pixels of `changed` inside r, as a window keeping its own pixels does.
  void PresentChanged(const Bitmap& bitmap, const Rect& r, const Region& changed) override;
  // With OfferDisplayPixels: display words mirroring the screen image; what the owner writes
  // in them reaches the screen image (and the kept frames) when shown.
  std::optional<XrgbPixels> OpenDisplayPixels() override;
  void ShowDisplayPixels(const Rect& r) override;

  // --- For the test ---
  // Changes the client size and raises OnResize.
  void Resize(int width, int height);
  // Serves an outstanding invalidation as the system would, later: same as Update.
  void PaintPending() { Update(); }
  void SetCursorPos(Point p) { cursorPos_ = p; }
  void KeepFrames(bool on) { keepFrames_ = on; }
  void OfferDisplayPixels(bool on) { offerDisplay_ = on; }

  void PressKey(int key) { if (OnKeyDown) OnKeyDown(key); }
  void Click(MouseButton button = MouseButton::Left);
  void MoveMouse(Point screenPos);
  void Deactivate() { if (OnDeactivate) OnDeactivate(); }

  const Bitmap& Screen() const { return screen_; }
  const std::vector<Bitmap>& Frames() const { return frames_; }
  const Rect& InvalidArea() const { return invalid_; }
  const std::vector<Rect>& Invalidations() const { return invalidations_; }
  int Updates() const { return updates_; }
  int Presents() const { return presents_; }
  int DisplayShows() const { return displayShows_; }
  int ChangedPresents() const { return changedPresents_; }
  bool CursorVisible() const { return cursorVisible_; }
  bool Closed() const { return closed_; }

 private:
  int width_, height_;
  Bitmap screen_;
  std::vector<Bitmap> frames_;
  Rect invalid_;
  std::vector<Rect> invalidations_;
  int updates_ = 0;
  int presents_ = 0;
  int displayShows_ = 0;
  int changedPresents_ = 0;
  bool offerDisplay_ = false;
  std::vector<std::uint32_t> display_;  // width_ x height_ words, the screen image's pixels
  bool keepFrames_ = false;
  bool cursorVisible_ = true;
  bool closed_ = false;
  Point cursorPos_;
};

}  // namespace morvale
