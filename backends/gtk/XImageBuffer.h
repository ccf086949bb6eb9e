#pragma once
// Pixel memory of 32-bit pixels (0x00RRGGBB) that the X server can take directly: an XImage in
// a shared-memory segment where the server offers MIT-SHM, an XImage in our own memory where it
// does not, or plain memory when the display or its visual takes other pixels (the caller then
// draws the pixels with cairo).
#include <gtk/gtk.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "raster/Geometry.h"

namespace morvale {

class XImageBuffer {
 public:
  // A buffer for the default display, of at least 1x1 pixels.
  XImageBuffer(int width, int height);
  ~XImageBuffer();
  XImageBuffer(const XImageBuffer&) = delete;
  XImageBuffer& operator=(const XImageBuffer&) = delete;

  int Width() const { return width_; }
  int Height() const { return height_; }
  // Bytes from one row to the next: width * 4, as cairo's RGB24 surfaces have them.
  int Stride() const { return width_ * 4; }
  std::uint32_t* Row(int y) { return pixels_ + std::size_t(y) * std::size_t(width_); }
  const std::uint32_t* Row(int y) const { return pixels_ + std::size_t(y) * std::size_t(width_); }
  std::uint8_t* Data() { return reinterpret_cast<std::uint8_t*>(pixels_); }

  // Whether Put can draw on this window (an X window of the buffer's display and visual).
  bool CanPut(GdkWindow* window) const;
  // Sends r of the buffer to the same place of the window, without waiting for the server.
  void Put(GdkWindow* window, const Rect& r);
  // Returns once the server has read what the last Put sent, so the pixels may change. The
  // server's completion event normally has come by then; only a server a whole frame behind
  // is waited for.
  void WaitUntilWritable();
  bool Shared() const { return shm_ != nullptr; }

 private:
  struct SharedSegment;
  static GdkFilterReturn Filter(GdkXEvent* xevent, GdkEvent*, gpointer self);
  bool AttachShared();
  void NoteCompletion(const void* xevent);

  int width_, height_;
  std::uint32_t* pixels_ = nullptr;
  std::vector<std::uint32_t> own_;   // the pixels when they are not shared
  void* display_ = nullptr;          // Display* of the image, if there is one
  void* visual_ = nullptr;           // Visual*
  void* image_ = nullptr;            // XImage*
  void* gc_ = nullptr;               // GC, made with the first window drawn on
  std::unique_ptr<SharedSegment> shm_;
  int completionType_ = -1;          // the event type of MIT-SHM's completion
  unsigned long putSerial_ = 0;      // request number of the put in flight
  bool inFlight_ = false;
  unsigned long completedSerial_ = 0;
};

}  // namespace morvale
