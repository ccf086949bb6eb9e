/*
 * Holds a pixel buffer in the show's 32-bit word layout and puts its rectangles on X windows. When
 * the default X display's system visual stores pixels exactly that way, the buffer is wrapped in
 * an XImage, backed by a MIT-SHM segment if the server attaches one, else by the buffer's own
 * vector. Without such a visual it is a plain vector with no image, and CanPut refuses every
 * window. Shared puts run asynchronously: Put records the request's serial, and completion events
 * are collected by a GDK filter or by WaitUntilWritable, which returns once the server has
 * finished reading the pixels.
 */
#include "backends/gtk/XImageBuffer.h"

#include <sys/ipc.h>
#include <sys/shm.h>

#include <algorithm>

// Last: Xlib's macros would clash with names above.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <gdk/gdkx.h>

namespace morvale {

// Shared by AttachShared, the filter, WaitUntilWritable and the destructor, which all need the
// segment's id, address or server handle.
struct XImageBuffer::SharedSegment {
  XShmSegmentInfo info{};
};

namespace {

Display* XDisplayOf(void* display) { return static_cast<Display*>(display); }
XImage* XImageOf(void* image) { return static_cast<XImage*>(image); }

// A visual whose pixels are our words as they stand: 24 bits of depth stored in 32-bit units,
// red in the third byte, in the processor's byte order.
bool TakesOurPixels(Display* display, Visual* visual, int depth) {
  // The byte order must also match the host's, so the words need no swapping: 0x00RRGGBB on a
  // little-endian host sits in memory as B, G, R, 0, which the server has to read LSBFirst.
  if (depth != 24 || visual->red_mask != 0xFF0000 || visual->green_mask != 0xFF00 ||
      visual->blue_mask != 0xFF)
    return false;
  const int ours = __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__ ? LSBFirst : MSBFirst;
  if (ImageByteOrder(display) != ours) return false;
  // The last listed depth-24 format decides; a server that packs 24-bit pixels into 3 bytes would
  // not match 4-byte words.
  int count = 0;
  XPixmapFormatValues* formats = XListPixmapFormats(display, &count);
  bool fits = false;
  for (int i = 0; i < count; ++i)
    if (formats[i].depth == 24) fits = formats[i].bits_per_pixel == 32;
  if (formats) XFree(formats);
  return fits;
}

}  // namespace

// A width or height below 1 becomes 1, so a zero-sized window still gets a one-pixel buffer.
XImageBuffer::XImageBuffer(int width, int height)
    : width_(std::max(width, 1)), height_(std::max(height, 1)) {
  GdkDisplay* gdkDisplay = gdk_display_get_default();
  if (gdkDisplay && GDK_IS_X11_DISPLAY(gdkDisplay)) {
    Display* display = GDK_DISPLAY_XDISPLAY(gdkDisplay);
    GdkVisual* system = gdk_screen_get_system_visual(gdk_display_get_default_screen(gdkDisplay));
    Visual* visual = gdk_x11_visual_get_xvisual(system);
    if (TakesOurPixels(display, visual, gdk_visual_get_depth(system))) {
      display_ = display;
      visual_ = visual;
      // Without shared memory, an XImage over own_ still lets XPutImage send the pixels through
      // the connection; if even that fails, display_ is cleared and the buffer is left with no
      // image.
      if (!AttachShared()) {
        own_.assign(std::size_t(width_) * std::size_t(height_), 0);
        pixels_ = own_.data();
        image_ = XCreateImage(display, visual, 24, ZPixmap, 0, reinterpret_cast<char*>(pixels_),
                              unsigned(width_), unsigned(height_), 32, Stride());
        if (!image_) display_ = nullptr;
      }
    }
  }
  // Reached when there is no X display, no matching visual, or no image could be made.
  if (!pixels_) {
    own_.assign(std::size_t(width_) * std::size_t(height_), 0);
    pixels_ = own_.data();
  }
}

bool XImageBuffer::AttachShared() {
  Display* display = XDisplayOf(display_);
  if (!XShmQueryExtension(display)) return false;
  auto shm = std::make_unique<SharedSegment>();
  XImage* image = XShmCreateImage(display, static_cast<Visual*>(visual_), 24, ZPixmap, nullptr,
                                  &shm->info, unsigned(width_), unsigned(height_));
  if (!image) return false;
  // The server's image must have exactly the stride and pixel size of the word array; otherwise
  // the segment could not be written as a plain array.
  if (image->bytes_per_line != Stride() || image->bits_per_pixel != 32) {
    XDestroyImage(image);
    return false;
  }
  const std::size_t bytes = std::size_t(Stride()) * std::size_t(height_);
  shm->info.shmid = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
  if (shm->info.shmid < 0) {
    XDestroyImage(image);
    return false;
  }
  void* memory = shmat(shm->info.shmid, nullptr, 0);
  // shmat reports failure as (void*)-1, not null; the new segment is removed at once so it is not
  // left behind.
  if (memory == reinterpret_cast<void*>(-1)) {
    shmctl(shm->info.shmid, IPC_RMID, nullptr);
    XDestroyImage(image);
    return false;
  }
  shm->info.shmaddr = image->data = static_cast<char*>(memory);
  shm->info.readOnly = False;
  // A server on another machine cannot attach: its error comes back here, not later.
  GdkDisplay* gdkDisplay = gdk_x11_lookup_xdisplay(display);
  gdk_x11_display_error_trap_push(gdkDisplay);
  // XSync brings the attach's error back while the trap is still active.
  XShmAttach(display, &shm->info);
  XSync(display, False);
  const bool attached = gdk_x11_display_error_trap_pop(gdkDisplay) == 0;
  // Marked for removal now, so the segment goes with the last process that detaches it.
  shmctl(shm->info.shmid, IPC_RMID, nullptr);
  if (!attached) {
    // The data belongs to the segment; clearing the pointer keeps XDestroyImage from freeing it.
    image->data = nullptr;
    XDestroyImage(image);
    shmdt(memory);
    return false;
  }
  image_ = image;
  pixels_ = static_cast<std::uint32_t*>(memory);
  // Completion event types are offset by the extension's event base.
  completionType_ = XShmGetEventBase(display) + ShmCompletion;
  shm_ = std::move(shm);
  // A null window makes the filter see every event of the display, which is where completions
  // arrive.
  gdk_window_add_filter(nullptr, Filter, this);
  return true;
}

XImageBuffer::~XImageBuffer() {
  Display* display = XDisplayOf(display_);
  if (shm_) {
    gdk_window_remove_filter(nullptr, Filter, this);
    // The detach goes out before the image and the GC are freed, and it is flushed before shmdt,
    // so the server lets go of the segment before this process unmaps it.
    XShmDetach(display, &shm_->info);
  }
  if (image_) {
    XImageOf(image_)->data = nullptr;  // the pixels are ours or the segment's
    XDestroyImage(XImageOf(image_));
  }
  if (gc_) XFreeGC(display, static_cast<GC>(gc_));
  if (shm_) {
    XFlush(display);
    shmdt(shm_->info.shmaddr);
  }
}

// Only a window on the same connection, with the same visual and depth, can take the image as it
// is.
bool XImageBuffer::CanPut(GdkWindow* window) const {
  if (!image_ || !window || !GDK_IS_X11_WINDOW(window)) return false;
  if (GDK_WINDOW_XDISPLAY(window) != XDisplayOf(display_)) return false;
  GdkVisual* visual = gdk_window_get_visual(window);
  return visual && gdk_visual_get_depth(visual) == 24 &&
         gdk_x11_visual_get_xvisual(visual)->visualid == static_cast<Visual*>(visual_)->visualid;
}

void XImageBuffer::Put(GdkWindow* window, const Rect& r) {
  Display* display = XDisplayOf(display_);
  const ::Window xid = GDK_WINDOW_XID(window);
  // Made once, on the first window put to, and reused after that; CanPut holds every later window
  // to the same visual.
  if (!gc_) gc_ = XCreateGC(display, xid, 0, nullptr);
  const GC gc = static_cast<GC>(gc_);
  if (shm_) {
    // The put will carry this serial, and its completion event reports it back: a put numbered 500
    // counts as done once completedSerial_ reaches 500.
    putSerial_ = NextRequest(display);
    XShmPutImage(display, xid, gc, XImageOf(image_), r.left, r.top, r.left, r.top,
                 unsigned(r.Width()), unsigned(r.Height()), True);
    inFlight_ = true;
  } else {
    XPutImage(display, xid, gc, XImageOf(image_), r.left, r.top, r.left, r.top,
              unsigned(r.Width()), unsigned(r.Height()));
  }
  XFlush(display);
}

void XImageBuffer::NoteCompletion(const void* xevent) {
  // Taking the maximum keeps the recorded serial from moving back if an older completion is noted
  // after a newer one.
  completedSerial_ = std::max(completedSerial_, static_cast<const XShmCompletionEvent*>(xevent)->serial);
}

GdkFilterReturn XImageBuffer::Filter(GdkXEvent* xevent, GdkEvent*, gpointer self) {
  auto* buffer = static_cast<XImageBuffer*>(self);
  const XEvent* event = static_cast<const XEvent*>(xevent);
  if (event->type != buffer->completionType_ ||
      reinterpret_cast<const XShmCompletionEvent*>(event)->shmseg != buffer->shm_->info.shmseg)
    return GDK_FILTER_CONTINUE;
  buffer->NoteCompletion(event);
  // Removed so that GDK never handles an event type it does not know.
  return GDK_FILTER_REMOVE;
}

void XImageBuffer::WaitUntilWritable() {
  // A put without shared memory has already copied the pixels into the request, so there is
  // nothing to wait for.
  if (!inFlight_) return;
  Display* display = XDisplayOf(display_);
  // Events GDK has not read yet: take this buffer's completions out of the queue.
  auto ours = [](Display*, XEvent* event, XPointer self) -> Bool {
    const auto* buffer = reinterpret_cast<const XImageBuffer*>(self);
    return event->type == buffer->completionType_ &&
           reinterpret_cast<const XShmCompletionEvent*>(event)->shmseg == buffer->shm_->info.shmseg;
  };
  XEvent event;
  // Stops at the first completion that covers the put, leaving later events in the queue for GDK.
  while (completedSerial_ < putSerial_ &&
         XCheckIfEvent(display, &event, ours, reinterpret_cast<XPointer>(this)))
    NoteCompletion(&event);
  // The server reads the segment while it carries out the put: once it has answered a later
  // request, the put is done.
  if (completedSerial_ < putSerial_) XSync(display, False);
  // Either path leaves the last put finished, so further calls return at once until the next Put.
  inFlight_ = false;
}

}  // namespace morvale
