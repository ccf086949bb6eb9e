#include "FakeWindow.h"

#include <algorithm>

#include "raster/Raster.h"

namespace morvale {

FakeWindow::FakeWindow(int width, int height)
    : width_(width), height_(height), screen_(width, height) {}

void FakeWindow::Invalidate(const Rect& r) {
  invalidations_.push_back(r);
  invalid_ = Union(invalid_, Intersect(r, Rect{0, 0, width_, height_}));
}

void FakeWindow::Update() {
  ++updates_;
  if (invalid_.IsEmpty()) return;
  const Rect r = invalid_;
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

void FakeWindow::Resize(int width, int height) {
  width_ = width;
  height_ = height;
  Bitmap grown(width, height);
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
