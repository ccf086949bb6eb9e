// The slide stage's construction, destruction and property setters.
#include "stage/SlideStage.h"

#include <algorithm>
#include <cctype>

#include "platform/PictureFile.h"
#include "stage/AnimateThread.h"

namespace morvale {

namespace {

// Matches only when both strings end together, so a prefix does not count. The casts keep negative
// chars out of std::tolower, which takes unsigned-char values only.
bool SameTextIgnoringCase(const std::string& a, const char* b) {
  std::size_t i = 0;
  for (; i < a.size() && b[i]; ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return i == a.size() && b[i] == '\0';
}

}  // namespace

TCustomSlideStage::TCustomSlideStage(Window& window, EventLoop& loop, TextRenderer* text)
    : window_(window),
      loop_(loop),
      text_(text),
      uiThread_(std::this_thread::get_id()),
      self_(std::make_shared<TCustomSlideStage*>(this)) {
  // The lambdas capture this, which is why the destructor clears these hooks.
  window_.OnPaint = [this](const Rect& r) { WMPaint(r); };
  window_.OnResize = [this] { WMSize(); };
  window_.OnMouseEnter = [this] {
    if (OnMouseEnter) OnMouseEnter(*this);
  };
  window_.OnMouseLeave = [this] {
    if (OnMouseLeave) OnMouseLeave(*this);
  };
}

TCustomSlideStage::~TCustomSlideStage() {
  // Set first, so that PictureChanged raises no OnChange while the control goes away.
  Destroying_ = true;
  try {
    Stop();
  } catch (...) {
    // A handler's error cannot leave a destructor; the control goes away regardless.
  }
  AnimationThread_.reset();
  *self_ = nullptr;
  window_.OnPaint = nullptr;
  window_.OnResize = nullptr;
  window_.OnMouseEnter = nullptr;
  window_.OnMouseLeave = nullptr;
}

void TCustomSlideStage::RequestRepaint() {
  InvalidateArea(Rect{0, 0, window_.ClientWidth(), window_.ClientHeight()});
}

void TCustomSlideStage::PictureChanged() {
  if (!Destroying_ && OnChange) OnChange(*this);
}

void TCustomSlideStage::BgPictureChanged() {
  // With no background mode the background picture is not shown, so its change needs no repaint;
  // none is asked for while a paint runs.
  if (BgMode_ != bmNone && !Painting_) RequestRepaint();
}

void TCustomSlideStage::SetPicture(morvale::Picture picture) {
  Picture_ = std::move(picture);
  PictureChanged();
}

void TCustomSlideStage::ClearPicture() {
  Picture_.Clear();
  PictureChanged();
}

void TCustomSlideStage::LoadPicture(const std::string& path) {
  SetPicture(morvale::LoadPictureFile(path));
}

void TCustomSlideStage::SetBgPicture(morvale::Picture picture) {
  BgPicture_ = std::move(picture);
  BgPictureChanged();
}

void TCustomSlideStage::ClearBgPicture() {
  BgPicture_.Clear();
  BgPictureChanged();
}

void TCustomSlideStage::LoadBgPicture(const std::string& path) {
  SetBgPicture(morvale::LoadPictureFile(path));
}

void TCustomSlideStage::SetBgMode(TBackgroundMode mode) {
  if (mode == BgMode_) return;
  BgMode_ = mode;
  if (BgPicture_.HasGraphic() && !Painting_) RequestRepaint();
}

void TCustomSlideStage::SetCenter(bool on) {
  if (on == Center_) return;
  Center_ = on;
  // Centering matters only when there is a picture and a composed screen to show it.
  if (Picture_.HasGraphic() && !ScreenBitmap_.Empty() && !Painting_) RequestRepaint();
}

void TCustomSlideStage::SetStretch(bool on) {
  if (on == Stretch_) return;
  Stretch_ = on;
  if (!ScreenBitmap_.Empty() && !Painting_) RequestRepaint();
}

void TCustomSlideStage::SetStretchFine(bool on) {
  if (on == StretchFine_) return;
  StretchFine_ = on;
  if (!ScreenBitmap_.Empty() && !Painting_) RequestRepaint();
}

std::string TCustomSlideStage::StyleName() const {
  // A stored number at or above the catalogue's size has no name.
  if (Style_ >= kStyleCount) return {};
  return StyleAt(Style_).name;
}

void TCustomSlideStage::SetStyleName(const std::string& name) {
  for (int i = 0; i < kStyleCount; ++i) {
    // The first match wins when names repeat; no match leaves Style_ as it was.
    if (SameTextIgnoringCase(name, StyleAt(i).name)) {
      SetStyle(static_cast<TShowStyle>(i));
      return;
    }
  }
}

// For example, 0 becomes 1 and 250 becomes 100.
void TCustomSlideStage::SetStep(int step) { Step_ = std::clamp(step, 1, 100); }

void TCustomSlideStage::SetDelay(int ms) { Delay_ = std::clamp(ms, 0, 65535); }

CompositionSettings TCustomSlideStage::Composition() const {
  CompositionSettings s;
  s.color = Color_;
  // These point at the control's own pictures, so the settings follow later changes to them and
  // must not outlive the control.
  s.picture = &Picture_;
  s.background = &BgPicture_;
  s.bgMode = BgMode_;
  s.center = Center_;
  s.stretch = Stretch_;
  s.stretchFine = StretchFine_;
  s.clearOldImage = ClearOldImage_;
  s.showCaption = ShowCaption_;
  s.showCaptionShadow = ShowCaptionShadow_;
  s.caption = ImageCaption_;
  s.captionFont = CaptionFont_;
  s.captionPosition = CaptionPosition_;
  s.captionX = CaptionX_;
  s.captionY = CaptionY_;
  return s;
}

}  // namespace morvale
