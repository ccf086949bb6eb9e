#pragma once
// Black windows over the monitors beside the show's, for as long as the show window lives: a
// screen saver that left them showing the desktop would show whatever is open there. They never
// take the activation, whose loss ends the show, not even when clicked; mouse moves and clicks
// on them go to the show window's handlers, as on the show itself.
#include "backends/win32/Win32.h"

#include <vector>

#include "platform/Window.h"

namespace morvale {

// Every monitor of the desktop, in screen coordinates.
std::vector<Rect> DisplayMonitors();

class Win32MonitorBlanks {
 public:
  // One black window over each of monitors; input on them goes to show's handlers.
  Win32MonitorBlanks(const std::vector<Rect>& monitors, Window& show);
  ~Win32MonitorBlanks();
  Win32MonitorBlanks(const Win32MonitorBlanks&) = delete;
  Win32MonitorBlanks& operator=(const Win32MonitorBlanks&) = delete;

  void ShowCursor(bool visible);
  void Hide();

 private:
  static LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT Handle(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  void DestroyAll();

  Window& show_;
  std::vector<HWND> windows_;
  bool cursorHidden_ = false;
};

}  // namespace morvale
