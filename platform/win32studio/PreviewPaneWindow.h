#pragma once
// The Studio's preview pane: a child window that implements morvale::Window, so the transition
// preview presents its frames into it exactly as the show presents into its own window (the
// 24-bit rows put to the screen as they are). It keeps the last frame to paint it again when
// the pane is uncovered.
#include "platform/win32/Win32.h"

#include "platform/Window.h"

namespace morvale {

class PreviewPaneWindow final : public Window {
 public:
  PreviewPaneWindow(HWND parent, int id);
  ~PreviewPaneWindow() override;
  PreviewPaneWindow(const PreviewPaneWindow&) = delete;
  PreviewPaneWindow& operator=(const PreviewPaneWindow&) = delete;

  HWND Handle() const { return hwnd_; }

  int ClientWidth() const override { return width_; }
  int ClientHeight() const override { return height_; }
  void Invalidate(const Rect& r) override;
  void Update() override;
  void ShowCursor(bool) override {}
  Point CursorPos() const override;
  void Close() override {}
  void Present(const Bitmap& bitmap, const Rect& r) override;

 private:
  static LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

  HWND hwnd_ = nullptr;
  HDC paintDc_ = nullptr;  // while WM_PAINT runs
  int width_ = 1, height_ = 1;
};

}  // namespace morvale
