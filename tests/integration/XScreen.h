#pragma once
// The test's own connection to the X server the player draws on: screenshots, pixels, the
// top-level windows, and windows of the test's own (as xscreensaver makes one for a module).
// A private X server split into monitors comes with one.
#include <cstdint>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "integration/PlayerProcess.h"
#include "raster/Bitmap.h"

// Last: Xlib's macros would clash with names above.
#include <X11/Xlib.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xfixes.h>
#include <X11/extensions/Xrandr.h>
#include <X11/keysym.h>

namespace morvale::test {

class XScreen {
 public:
  explicit XScreen(const char* name = nullptr) : display_(XOpenDisplay(name)) {}
  ~XScreen() {
    if (display_) XCloseDisplay(display_);
  }
  bool Open() const { return display_ != nullptr; }
  int Width() const { return DisplayWidth(display_, DefaultScreen(display_)); }
  int Height() const { return DisplayHeight(display_, DefaultScreen(display_)); }

  Bitmap Shot() const {
    const int w = Width(), h = Height();
    XImage* image = XGetImage(display_, DefaultRootWindow(display_), 0, 0, w, h, AllPlanes, ZPixmap);
    Bitmap shot(w, h);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const unsigned long p = XGetPixel(image, x, y);
        std::uint8_t* d = shot.Row(y) + 3 * x;
        d[0] = p & 0xFF;
        d[1] = (p >> 8) & 0xFF;
        d[2] = (p >> 16) & 0xFF;
      }
    XDestroyImage(image);
    return shot;
  }
  TColor Centre() const {
    XImage* image = XGetImage(display_, DefaultRootWindow(display_), Width() / 2, Height() / 2, 1, 1,
                              AllPlanes, ZPixmap);
    const unsigned long p = XGetPixel(image, 0, 0);
    XDestroyImage(image);
    return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
  }
  // Whether a top-level window of that name is mapped.
  bool HasWindow(const std::string& name) const { return MappedWindowNamed(name) != 0; }
  // The mapped top-level window of that name, or 0.
  ::Window MappedWindowNamed(const std::string& name) const {
    return MappedWindowNamedUnder(DefaultRootWindow(display_), name, false);
  }
  // A mapped window of that name at any depth: a window manager (XWayland's included) puts
  // each top-level window into a frame of its own. 0 when there is none.
  ::Window MappedWindowNamedInFrame(const std::string& name) const {
    return MappedWindowNamedUnder(DefaultRootWindow(display_), name, true);
  }
  // A press of key sent to window w as the X server would deliver it to the window with the
  // focus, whatever has the focus now; whether w was still there to take it.
  bool PressKeyOn(::Window w, KeySym key) {
    XKeyEvent press{};
    press.type = KeyPress;
    press.display = display_;
    press.window = w;
    press.root = DefaultRootWindow(display_);
    press.time = CurrentTime;
    press.same_screen = True;
    press.keycode = XKeysymToKeycode(display_, key);
    static bool failed;
    failed = false;
    const auto previous = XSetErrorHandler([](Display*, XErrorEvent*) { return (failed = true), 0; });
    XSendEvent(display_, w, False, NoEventMask, reinterpret_cast<XEvent*>(&press));
    XSync(display_, False);
    XSetErrorHandler(previous);
    return !failed;
  }
  // A mapped top-level window of the test's own, as xscreensaver makes one for its module.
  ::Window MakeWindow(int width, int height, int x = 0, const char* name = nullptr) {
    const ::Window w = XCreateSimpleWindow(display_, DefaultRootWindow(display_), x, 0, width,
                                           height, 0, 0, 0);
    if (name) XStoreName(display_, w, name);
    XMapWindow(display_, w);
    XSync(display_, False);
    return w;
  }
  void Focus(::Window w) {
    XSetInputFocus(display_, w, RevertToParent, CurrentTime);
    XSync(display_, False);
  }
  // The name of the window with the keyboard focus, or of its nearest named ancestor.
  std::string FocusedName() const {
    ::Window w = 0;
    int revert = 0;
    XGetInputFocus(display_, &w, &revert);
    while (w != 0 && w != PointerRoot && w != DefaultRootWindow(display_)) {
      char* title = nullptr;
      if (XFetchName(display_, w, &title) && title) {
        std::string name = title;
        XFree(title);
        return name;
      }
      ::Window root, parent, *children = nullptr;
      unsigned count = 0;
      if (!XQueryTree(display_, w, &root, &parent, &children, &count)) break;
      if (children) XFree(children);
      w = parent;
    }
    return {};
  }
  // The X resources, as xrdb sets them; programs read them when they connect.
  void SetResources(const std::string& text) {
    XChangeProperty(display_, DefaultRootWindow(display_), XA_RESOURCE_MANAGER, XA_STRING, 8,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(text.data()),
                    int(text.size()));
    XSync(display_, False);
  }
  // Splits the screen into monitors as a desktop declares them through RandR. The first takes
  // the server's one output, which then stands for no monitor of its own. They last while this
  // connection does.
  void SetMonitors(const std::vector<Rect>& monitors) {
    const ::Window root = DefaultRootWindow(display_);
    XRRScreenResources* resources = XRRGetScreenResources(display_, root);
    const bool output = resources && resources->noutput > 0;
    for (std::size_t i = 0; i < monitors.size(); ++i) {
      XRRMonitorInfo* m = XRRAllocateMonitor(display_, i == 0 && output ? 1 : 0);
      m->name = XInternAtom(display_, ("MONITOR-" + std::to_string(i)).c_str(), False);
      m->x = monitors[i].left;
      m->y = monitors[i].top;
      m->width = monitors[i].Width();
      m->height = monitors[i].Height();
      m->mwidth = m->width / 4;  // 100 dpi
      m->mheight = m->height / 4;
      if (m->noutput) m->outputs[0] = resources->outputs[0];
      XRRSetMonitor(display_, root, m);
      XFree(m);
    }
    if (resources) XRRFreeScreenResources(resources);
    XSync(display_, False);
  }
  int ActiveMonitors() const {
    int count = 0;
    XRRMonitorInfo* monitors = XRRGetMonitors(display_, DefaultRootWindow(display_), True, &count);
    if (monitors) XRRFreeMonitors(monitors);
    return count;
  }
  // Whether the cursor where the pointer stands shows a pixel (a hidden one is all transparent).
  bool CursorVisible() const {
    XFixesCursorImage* image = XFixesGetCursorImage(display_);
    if (!image) return true;
    bool visible = false;
    for (int i = 0; i < image->width * image->height && !visible; ++i) visible = (image->pixels[i] >> 24) & 0xFF;
    XFree(image);
    return visible;
  }
  // The desktop's own colour, where no window covers it.
  void PaintDesktop(TColor c) {
    XSetWindowBackground(display_, DefaultRootWindow(display_),
                         (RedOf(c) << 16) | (GreenOf(c) << 8) | BlueOf(c));
    XClearWindow(display_, DefaultRootWindow(display_));
    XSync(display_, False);
  }
  // Whether a window manager has announced itself on the root window.
  bool HasWindowManager() const {
    const Atom check = XInternAtom(display_, "_NET_SUPPORTING_WM_CHECK", True);
    if (check == None) return false;
    Atom type;
    int format;
    unsigned long items = 0, after;
    unsigned char* data = nullptr;
    XGetWindowProperty(display_, DefaultRootWindow(display_), check, 0, 1, False, AnyPropertyType,
                       &type, &format, &items, &after, &data);
    if (data) XFree(data);
    return items > 0;
  }
  // Pixels of colour c inside r of the screen.
  int CountColour(const Rect& r, TColor c) const {
    XImage* image = XGetImage(display_, DefaultRootWindow(display_), r.left, r.top, r.Width(),
                              r.Height(), AllPlanes, ZPixmap);
    int n = 0;
    for (int y = 0; y < r.Height(); ++y)
      for (int x = 0; x < r.Width(); ++x) {
        const unsigned long p = XGetPixel(image, x, y);
        n += RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF) == c;
      }
    XDestroyImage(image);
    return n;
  }
  void DestroyWindow(::Window w) {
    XDestroyWindow(display_, w);
    XSync(display_, False);
  }
  TColor PixelOf(::Window w, int x, int y) const {
    XImage* image = XGetImage(display_, w, x, y, 1, 1, AllPlanes, ZPixmap);
    if (!image) return 0;
    const unsigned long p = XGetPixel(image, 0, 0);
    XDestroyImage(image);
    return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
  }
  int MappedWindows() const {
    ::Window root, parent, *children = nullptr;
    unsigned count = 0;
    int mapped = 0;
    XQueryTree(display_, DefaultRootWindow(display_), &root, &parent, &children, &count);
    for (unsigned i = 0; i < count; ++i) {
      XWindowAttributes attributes;
      if (XGetWindowAttributes(display_, children[i], &attributes) && attributes.map_state == IsViewable)
        ++mapped;
    }
    if (children) XFree(children);
    return mapped;
  }

 private:
  ::Window MappedWindowNamedUnder(::Window under, const std::string& name, bool deep) const {
    ::Window root, parent, *children = nullptr;
    unsigned count = 0;
    ::Window found = 0;
    XQueryTree(display_, under, &root, &parent, &children, &count);
    for (unsigned i = 0; i < count && !found; ++i) {
      char* title = nullptr;
      XWindowAttributes attributes;
      if (XFetchName(display_, children[i], &title) && title) {
        if (name == title && XGetWindowAttributes(display_, children[i], &attributes) &&
            attributes.map_state == IsViewable)
          found = children[i];
        XFree(title);
      }
      if (!found && deep) found = MappedWindowNamedUnder(children[i], name, true);
    }
    if (children) XFree(children);
    return found;
  }

  Display* display_;
};

// A private X server of width x height split into monitors as a desktop declares them, its
// desktop painted one colour. The test's connection, which holds the monitors, lasts as long.
class SplitXServer {
 public:
  SplitXServer(int width, int height, const std::vector<Rect>& monitors, TColor desktop)
      : server_(std::to_string(width) + "x" + std::to_string(height)) {
    if (!server_.Ready()) return;
    screen_ = std::make_unique<XScreen>(server_.Display().c_str());
    if (!screen_->Open()) return;
    screen_->SetMonitors(monitors);
    screen_->PaintDesktop(desktop);
    ready_ = screen_->ActiveMonitors() == int(monitors.size());
  }
  // Whether the server answers and lists the monitors.
  bool Ready() const { return ready_; }
  XScreen& Screen() { return *screen_; }
  // env with DISPLAY naming this server.
  std::map<std::string, std::string> Env(std::map<std::string, std::string> env) const {
    env["DISPLAY"] = server_.Display();
    return env;
  }
  // xdotool's exit code with args on this server.
  int Xdotool(const std::string& args) const {
    return std::system(("DISPLAY=" + server_.Display() + " xdotool " + args + " >/dev/null 2>&1").c_str());
  }

 private:
  PrivateXServer server_;
  std::unique_ptr<XScreen> screen_;
  bool ready_ = false;
};

}  // namespace morvale::test
