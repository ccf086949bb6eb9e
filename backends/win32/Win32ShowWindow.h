#pragma once
// The show window: a popup over the whole monitor the pointer is on, above the others, without
// a taskbar button, with the activation and the keyboard's focus. Every other monitor is black
// for as long as it lives.
#include <string>

#include "backends/win32/MonitorBlanks.h"
#include "backends/win32/Win32BitmapWindow.h"

namespace morvale {

class Win32ShowWindow final : public Win32BitmapWindow {
 public:
  explicit Win32ShowWindow(const std::string& title);

  // Over the blanks too.
  void ShowCursor(bool visible) override;
  // The blanks go with the show window.
  void Close() override;

 private:
  Win32ShowWindow(const std::string& title, const RECT& shown);

  Win32MonitorBlanks blanks_;
};

}  // namespace morvale
