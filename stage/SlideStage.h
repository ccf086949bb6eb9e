#pragma once
// The slide stage: shows one image at a time in a window and brings the next one in through one
// of 128 numbered transition styles, frame by frame, with progress and completion events.
//
// The control draws into a Window (which it fills, like a client-aligned control) and runs its
// transitions on an EventLoop: Execute returns when the transition has ended, serving the
// loop's events between frames, so timers, input and Stop stay live while a picture comes in.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "raster/Bitmap.h"
#include "platform/EventLoop.h"
#include "raster/Picture.h"
#include "platform/Text.h"
#include "platform/Window.h"
#include "stage/Composition.h"
#include "stage/Damage.h"
#include "stage/FrameRenderer.h"
#include "stage/StyleCatalogue.h"

namespace morvale {

enum TThreadPriority : std::uint8_t {
  tpIdle, tpLowest, tpLower, tpNormal, tpHigher, tpHighest, tpTimeCritical
};

class TCustomSlideStage;
class TAnimateThread;

using TNotifyEvent = std::function<void(TCustomSlideStage& sender)>;
// Picture is the composed new image (TargetBitmap), Screen the frame under composition
// (ScreenBitmap); handlers may draw on both.
using TCustomDrawEvent =
    std::function<void(TCustomSlideStage& sender, Bitmap& picture, Bitmap& screen)>;

class TCustomSlideStage {
 public:
  // Takes over window's OnPaint, OnResize, OnMouseEnter and OnMouseLeave; the owner keeps the
  // key and mouse events. text draws the captions; without one no caption is drawn.
  TCustomSlideStage(Window& window, EventLoop& loop, TextRenderer* text = nullptr);
  virtual ~TCustomSlideStage();
  TCustomSlideStage(const TCustomSlideStage&) = delete;
  TCustomSlideStage& operator=(const TCustomSlideStage&) = delete;

  // --- Transitions ---
  // Brings the current Picture in; ignored while Busy or without a picture. An error from the
  // preparation, a handler or a frame frees the work bitmaps, clears Busy and is rethrown.
  void Execute();
  // Ends the running transition now and raises OnComplete; ignored when idle.
  void Stop();
  bool Busy() const { return Busy_; }
  int Progress() const { return Progress_; }
  // Renders the frame for v (capped at 100) while Busy; how a Manual caller drives a run.
  void SetProgress(int v);

  // --- Properties ---
  const Font& CaptionFont() const { return CaptionFont_; }
  Font& CaptionFont() { return CaptionFont_; }  // attributes may be changed in place
  void SetCaptionFont(const Font& font) { CaptionFont_ = font; }
  const std::string& ImageCaption() const { return ImageCaption_; }
  void SetImageCaption(const std::string& text) { ImageCaption_ = text; }
  bool ShowCaption() const { return ShowCaption_; }
  void SetShowCaption(bool on) { ShowCaption_ = on; }
  bool ShowCaptionShadow() const { return ShowCaptionShadow_; }
  void SetShowCaptionShadow(bool on) { ShowCaptionShadow_ = on; }
  int CaptionPosition() const { return CaptionPosition_; }
  void SetCaptionPosition(int code) { CaptionPosition_ = code; }
  int CaptionX() const { return CaptionX_; }
  void SetCaptionX(int x) { CaptionX_ = x; }
  int CaptionY() const { return CaptionY_; }
  void SetCaptionY(int y) { CaptionY_ = y; }
  bool ClearOldImage() const { return ClearOldImage_; }
  void SetClearOldImage(bool on) { ClearOldImage_ = on; }

  // The picture to bring in. Every change (set, load, clear) raises OnChange.
  const morvale::Picture& Picture() const { return Picture_; }
  void SetPicture(morvale::Picture picture);
  void ClearPicture();
  // Throws std::runtime_error naming the file when it cannot be decoded; the picture is kept.
  void LoadPicture(const std::string& path);

  const morvale::Picture& BgPicture() const { return BgPicture_; }
  void SetBgPicture(morvale::Picture picture);
  void ClearBgPicture();
  void LoadBgPicture(const std::string& path);
  TBackgroundMode BgMode() const { return BgMode_; }
  void SetBgMode(TBackgroundMode mode);

  // Kept for callers; the control never resizes itself.
  bool AutoSize() const { return AutoSize_; }
  void SetAutoSize(bool on) { AutoSize_ = on; }
  bool Center() const { return Center_; }
  void SetCenter(bool on);
  bool Stretch() const { return Stretch_; }
  void SetStretch(bool on);
  bool StretchFine() const { return StretchFine_; }
  void SetStretchFine(bool on);

  // Run transitions on a worker thread that paces them and asks the loop's thread to draw every
  // frame. Change it only while not Busy.
  bool Threaded() const { return Threaded_; }
  void SetThreaded(bool on) { Threaded_ = on; }
  // Kept for the worker; Linux gives an unprivileged thread no other priority than the normal.
  TThreadPriority ThreadPriority() const { return ThreadPriority_; }
  void SetThreadPriority(TThreadPriority priority) { ThreadPriority_ = priority; }
  // Progress is driven by the caller (SetProgress) instead of the loop.
  bool Manual() const { return Manual_; }
  void SetManual(bool on);

  TShowStyle Style() const { return Style_; }
  // Numbers above 127 are stored; such a transition draws nothing.
  void SetStyle(TShowStyle style) { Style_ = style; }
  // The name of Style; empty for a number above 127.
  std::string StyleName() const;
  // Selects the first style of that name, letter case ignored; an unknown name changes nothing.
  void SetStyleName(const std::string& name);
  int Step() const { return Step_; }
  // Percent per frame; 0 and below become 1, above 100 become 100.
  void SetStep(int step);
  int Delay() const { return Delay_; }
  // Minimum milliseconds between frames, 0..65535.
  void SetDelay(int ms);
  bool Reverse() const { return Reverse_; }
  void SetReverse(bool on) { Reverse_ = on; }

  // The fill colour under everything the control draws.
  TColor Color() const { return Color_; }
  void SetColor(TColor colour) { Color_ = colour; }

  int ClientWidth() const { return window_.ClientWidth(); }
  int ClientHeight() const { return window_.ClientHeight(); }

  // --- State for owners and tests ---
  const Bitmap& ScreenBitmap() const {
    BringScreenUpToDate();
    return ScreenBitmap_;
  }
  const Bitmap& BufferBitmap() const {
    CatchUpBuffer();
    return BufferBitmap_;
  }
  const Rect& PictureRect() const { return PictureRect_; }

  // --- Events (raised only when assigned) ---
  TNotifyEvent OnChange;
  TNotifyEvent OnProgress;
  TNotifyEvent OnComplete;
  TCustomDrawEvent OnCustomDraw;
  TNotifyEvent OnMouseEnter;
  TNotifyEvent OnMouseLeave;
  TCustomDrawEvent OnBeforeNewFrame;
  TCustomDrawEvent OnAfterNewFrame;
  TNotifyEvent OnStart;

  // --- Window messages (hooked to the window by the constructor) ---
  void WMPaint(const Rect& r);
  void WMSize();

 protected:
  virtual void PictureChanged();
  void BgPictureChanged();
  virtual void Paint(const Rect& r);

 private:
  friend class TAnimateThread;

  void PrepareTransition();
  void CatchUpBuffer() const;
  // Whether the screen and the buffer traded places.
  bool BeforeScreenChanges();
  void RenderFrame();
  void InvalidateFrame(const Rect& invalid, Damage changed, bool windowUpToDate, bool handlersDrew);
  void CheckStageInvariants(const char* after) const;
  bool DrawFrameOnDisplay(const std::shared_ptr<Bitmap>& old,
                          const std::shared_ptr<Bitmap>& target);
  void BringScreenUpToDate() const;
  void InvalidateArea(const Rect& r);
  void RequestRepaint();
  int StartValue() const { return Reverse_ ? 100 : 0; }
  bool AtEnd() const;
  int NextProgress() const;
  void Animate();
  void AnimateOnLoop();
  void AnimationDone();
  void StopThread();
  void ThreadTerminated();
  CompositionSettings Composition() const;

  Window& window_;
  EventLoop& loop_;
  TextRenderer* text_;
  std::thread::id uiThread_;

  Font CaptionFont_;
  std::string ImageCaption_;
  bool ShowCaption_ = false;
  bool ShowCaptionShadow_ = false;
  int CaptionPosition_ = 0;
  int CaptionX_ = 0;
  int CaptionY_ = 0;
  bool ClearOldImage_ = false;
  morvale::Picture Picture_;
  morvale::Picture BgPicture_;
  TBackgroundMode BgMode_ = bmTiled;
  bool AutoSize_ = true;
  bool Center_ = true;
  bool Stretch_ = false;
  bool StretchFine_ = false;
  bool Threaded_ = false;
  TThreadPriority ThreadPriority_ = tpNormal;
  bool Manual_ = false;
  TShowStyle Style_ = 0;
  int Step_ = 4;
  int Delay_ = 40;
  int Progress_ = 0;
  bool Reverse_ = false;
  bool Busy_ = false;
  TColor Color_ = 0xFFFFFF;  // the window colour until the owner sets its own

  Rect PictureRect_;
  std::unique_ptr<TAnimateThread> AnimationThread_;
  bool Painting_ = false;

  // --- The bitmaps, and where each differs from what it should hold ---
  //   OldBitmap     the picture the window showed when the run started (kept after it)
  //   TargetBitmap  the composed new picture
  //   ScreenBitmap  the frame being composed: the old picture as the run's frames changed it
  //   BufferBitmap  what the window shows (in step with it once it takes over what painting
  //                 showed, see BufferLagsScreen_)
  //   the display   the window's own pixels (Window::OpenDisplayPixels), into which a pixel
  //                 style writes its frames directly
  //
  // ScreenDiffersFromOld_: where ScreenBitmap may differ from OldBitmap. Exact after a region
  //   style's frame, when ScreenBitmap holds TargetBitmap inside it, and after a pivot's, the
  //   pixels of its turned picture. The frame renderer restores only this from OldBitmap and
  //   leaves here what the frame changed.
  // BufferDiffersFromOld_: the same for BufferBitmap. When the two bitmaps trade places after a
  //   frame that changed the whole screen, so do the two damages: the next frame restores only
  //   what the one before the last changed.
  // ScreenLagsDisplay_: the last frame went to the display only, so ScreenBitmap holds an earlier
  //   one; what it takes to render that frame into it when the screen is wanted (a paint, the
  //   next frame or run, an owner's look). BufferBitmap then lags everywhere.
  // WindowUnpainted_: where the window may show something else than ScreenBitmap: what the stage
  //   asked it to paint and no paint has covered yet, and what a frame changed without asking
  //   (a handler's drawing beyond the frame's area, the old picture a style beyond the catalogue
  //   puts back). Exact when one frame changed just those pixels of a window that was up to date: a
  //   paint of its bounds presents only them.
  // BufferLagsScreen_: where BufferBitmap lags ScreenBitmap. A paint shows ScreenBitmap and only
  //   notes the area here; the buffer takes it over before the screen changes or when it is
  //   asked for, so a frame is copied at most once. Exact when only exact paints are behind.
  //
  // In debug builds CheckStageInvariants checks after every frame and paint that ScreenBitmap
  // holds OldBitmap outside ScreenDiffersFromOld_ (TargetBitmap inside it where it says so),
  // BufferBitmap OldBitmap outside BufferDiffersFromOld_, and BufferBitmap ScreenBitmap outside
  // BufferLagsScreen_ and WindowUnpainted_.
  //
  // Shared so that a frame in progress keeps them when a handler of that frame stops the run.
  // Kept after a run, for the next one to reuse.
  std::shared_ptr<Bitmap> OldBitmap_;
  std::shared_ptr<Bitmap> TargetBitmap_;
  // The const accessors bring the screen and the buffer up to date, hence mutable.
  mutable Bitmap ScreenBitmap_;
  mutable Bitmap BufferBitmap_;
  Damage ScreenDiffersFromOld_;
  struct DisplayedFrame {
    int style = 0, progress = 0, step = 0;
    std::shared_ptr<Bitmap> old, target;
  };
  mutable std::optional<DisplayedFrame> ScreenLagsDisplay_;
  Damage WindowUnpainted_;
  mutable Damage BufferLagsScreen_;
  mutable Damage BufferDiffersFromOld_;

  bool Stopping_ = false;
  bool Destroying_ = false;
  bool InWorkerStep_ = false;  // a frame asked for by the worker is being rendered
  bool InFrame_ = false;       // RenderFrame is rendering a frame and raising its handlers
  // Lets work posted to the loop find out that the control is gone.
  std::shared_ptr<TCustomSlideStage*> self_;
};

// The control as applications use it.
class TSlideStage final : public TCustomSlideStage {
 public:
  using TCustomSlideStage::TCustomSlideStage;
};

}  // namespace morvale
