/*
 * Emulates a window in memory. Invalidate grows one bounding rectangle clipped to the client, and
 * Update hands that rectangle to OnPaint once and clears it. Presents copy pixels into screen_,
 * which is snapshotted into frames_ when KeepFrames is on. Display pixels are a separate XRGB copy
 * of screen_ made by OpenDisplayPixels; what the owner writes in them reaches screen_ only when
 * ShowDisplayPixels copies a rectangle back.
 */
#include "FakeWindow.h"

#include <algorithm>

#include "raster/PixelFormat.h"
#include "raster/Raster.h"

namespace morvale {

FakeWindow::FakeWindow(int width, int height)
    : width_(width), height_(height), screen_(width, height) {}

void FakeWindow::Invalidate(const Rect& r) {
  invalidations_.push_back(r);
  // Union keeps a single bounding rectangle, so two far-apart invalidations also mark the space
  // between them; the raw rectangles are still kept in invalidations_.
  invalid_ = Union(invalid_, Intersect(r, Rect{0, 0, width_, height_}));
}

void FakeWindow::Update() {
  ++updates_;
  if (invalid_.IsEmpty()) return;
  const Rect r = invalid_;
  // The area is cleared before OnPaint runs, so an invalidation made while painting is kept for
  // the next Update.
  invalid_ = Rect{};
  if (OnPaint) OnPaint(r);
}

void FakeWindow::Close() {
  if (closed_) return;
  closed_ = true;
  if (OnClose) OnClose();
}

void FakeWindow::Present(const Bitmap& bitmap, const Rect& r) {
  ++presents_;
  CopyRect(screen_, r, bitmap, r);
  if (keepFrames_) frames_.push_back(screen_);
}

void FakeWindow::PresentChanged(const Bitmap& bitmap, const Rect& r, const Region& changed) {
  ++presents_;
  ++changedPresents_;
  screen_.ClipTo(changed);
  CopyRect(screen_, r, bitmap, r);
  screen_.RemoveClip();
  if (keepFrames_) frames_.push_back(screen_);
}

std::optional<XrgbPixels> FakeWindow::OpenDisplayPixels() {
  if (!offerDisplay_) return std::nullopt;
  display_.resize(std::size_t(width_) * std::size_t(height_));
  for (int y = 0; y < height_; ++y)
    BgrToXrgbRow(screen_.Row(y), display_.data() + std::size_t(y) * width_, width_);
  return XrgbPixels{display_.data(), width_, width_, height_};
}

void FakeWindow::ShowDisplayPixels(const Rect& r) {
  ++displayShows_;
  const Rect cut = Intersect(r, Rect{0, 0, width_, height_});
  for (int y = cut.top; y < cut.bottom; ++y) {
    for (int x = cut.left; x < cut.right; ++x) {
      // Each word is XRGB; its low three bytes go to the blue, green and red bytes of the screen
      // row.
      const std::uint32_t word = display_[std::size_t(y) * width_ + x];
      std::uint8_t* pixel = screen_.Row(y) + 3 * x;
      pixel[0] = std::uint8_t(word);
      pixel[1] = std::uint8_t(word >> 8);
      pixel[2] = std::uint8_t(word >> 16);
    }
  }
  if (keepFrames_) frames_.push_back(screen_);
}

void FakeWindow::Resize(int width, int height) {
  width_ = width;
  height_ = height;
  // As a system's window, what is left to paint lies inside the client.
  invalid_ = Intersect(invalid_, Rect{0, 0, width, height});
  Bitmap grown(width, height);
  // The old image is drawn at the top left of the bitmap of the new size.
  Draw(grown, 0, 0, screen_);
  screen_ = std::move(grown);
  if (OnResize) OnResize();
}

void FakeWindow::Click(MouseButton button) {
  if (OnMouseDown) OnMouseDown(button, cursorPos_);
}

void FakeWindow::MoveMouse(Point screenPos) {
  cursorPos_ = screenPos;
  if (OnMouseMove) OnMouseMove(screenPos);
}

}  // namespace morvale
