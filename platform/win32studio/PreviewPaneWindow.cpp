/*
 * Hosts a child window whose procedure sends paint and size messages to the PreviewPaneWindow
 * stored in the window's user data. The constructor passes `this` through CreateWindowExW so that
 * WM_NCCREATE binds the object before later messages, and the destructor unbinds it before
 * destroying the window. Present draws a bitmap area straight to the screen: into the paint DC
 * while OnPaint runs inside WM_PAINT, through a borrowed window DC otherwise. width_ and height_
 * follow the client size, never below 1.
 */
#include "platform/win32studio/PreviewPaneWindow.h"

#include <algorithm>
#include <stdexcept>

#include "platform/win32/DibDraw.h"
#include "platform/win32/WindowClass.h"
#include "raster/Geometry.h"

namespace morvale {
namespace {

constexpr wchar_t kPaneClass[] = L"MorvaleStudioPreview";

}  // namespace

PreviewPaneWindow::PreviewPaneWindow(HWND parent, int id) {
  RegisterWindowClass(kPaneClass, WindowProc, true);
  hwnd_ = CreateWindowExW(WS_EX_CLIENTEDGE, kPaneClass, L"", WS_CHILD | WS_VISIBLE, 0, 0, 320, 180, parent,
                          reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleW(nullptr), this);
  if (!hwnd_) throw std::runtime_error("cannot create the preview pane");
}

PreviewPaneWindow::~PreviewPaneWindow() {
  // Unbound first, so messages sent while DestroyWindow runs find no object and go to
  // DefWindowProcW instead of reaching a half-destroyed one.
  SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
  DestroyWindow(hwnd_);
}

LRESULT CALLBACK PreviewPaneWindow::WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  // Messages before WM_NCCREATE find no user data and take the default path below.
  if (message == WM_NCCREATE) {
    auto* created = static_cast<PreviewPaneWindow*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
    created->hwnd_ = hwnd;
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(created));
  }
  auto* self = reinterpret_cast<PreviewPaneWindow*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  if (!self) return DefWindowProcW(hwnd, message, wParam, lParam);
  switch (message) {
    case WM_PAINT: {
      PAINTSTRUCT ps;
      // Kept while painting so that a Present called from OnPaint draws into this DC, clipped to
      // the invalid area.
      self->paintDc_ = BeginPaint(hwnd, &ps);
      const Rect r{ps.rcPaint.left, ps.rcPaint.top, ps.rcPaint.right, ps.rcPaint.bottom};
      if (self->OnPaint && !r.IsEmpty()) self->OnPaint(r);
      else FillRect(self->paintDc_, &ps.rcPaint, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
      EndPaint(hwnd, &ps);
      self->paintDc_ = nullptr;
      return 0;
    }
    case WM_ERASEBKGND:
      return 1;  // the owner's frame covers every pixel
    case WM_SIZE: {
      // A minimised or zero-sized pane reports 1x1, e.g. 0x0 becomes 1x1; OnResize fires only when
      // the clamped size changes.
      const int width = std::max(1, int(LOWORD(lParam))), height = std::max(1, int(HIWORD(lParam)));
      if (width != self->width_ || height != self->height_) {
        self->width_ = width;
        self->height_ = height;
        if (self->OnResize) self->OnResize();
      }
      return 0;
    }
    default:
      return DefWindowProcW(hwnd, message, wParam, lParam);
  }
}

void PreviewPaneWindow::Invalidate(const Rect& r) {
  const RECT rc{r.left, r.top, r.right, r.bottom};
  InvalidateRect(hwnd_, &rc, FALSE);
}

void PreviewPaneWindow::Update() {
  UpdateWindow(hwnd_);
  // Pushes out GDI calls still batched in this thread, so the painted pixels reach the screen now.
  GdiFlush();
}

Point PreviewPaneWindow::CursorPos() const {
  POINT p{};
  GetCursorPos(&p);
  return Point{p.x, p.y};
}

void PreviewPaneWindow::Present(const Bitmap& bitmap, const Rect& r) {
  // Example: r {300,0,400,50} in a 320x180 pane with a 350x180 bitmap gives {300,0,320,50}.
  const Rect cut = Intersect(Intersect(r, {0, 0, width_, height_}), {0, 0, bitmap.Width(), bitmap.Height()});
  if (cut.IsEmpty()) return;
  // Outside WM_PAINT a window DC is borrowed for this one draw and released at once.
  HDC dc = paintDc_ ? paintDc_ : GetDC(hwnd_);
  PutBitmapArea(dc, bitmap, cut);
  if (!paintDc_) {
    ReleaseDC(hwnd_, dc);
    GdiFlush();
  }
}

}  // namespace morvale
