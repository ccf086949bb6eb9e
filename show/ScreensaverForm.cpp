#include "show/ScreensaverForm.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <utility>
#include <vector>

#include "package/WorkDirectory.h"
#include "platform/Arith.h"
#include "platform/FileSystem.h"
#include "raster/Geometry.h"
#include "raster/Raster.h"
#include "show/SceneRules.h"
#include "show/ShowMedia.h"

namespace morvale {
namespace {

constexpr TColor kSilver = RGB(192, 192, 192);

// Whole seconds (plus extra milliseconds) as a timer interval. The manifest may hold any 32-bit
// number; the product must not overflow. An interval of 0 or less keeps the timer from firing.
int TimerInterval(int seconds, int extraMs = 0) {
  const std::int64_t ms = std::int64_t{seconds} * 1000 + extraMs;
  return ClampToInt(ms);
}

MusicSettings MusicSettingsOf(const ShowModel& model) {
  MusicSettings settings;
  settings.MusicCount = model.MusicCount;
  settings.PlayMusicOrder = model.PlayMusicOrder;
  settings.PlayMusicLoop = model.PlayMusicLoop;
  settings.PlayMusicInterval = model.PlayMusicInterval;
  settings.MusicFiles = model.MusicFiles;
  settings.UserPlayMusic = model.UserPlayMusic;
  return settings;
}

// Reports a thing at index once: true the first time.
bool FirstReport(std::vector<bool>& reported, int index) {
  const std::size_t i = std::size_t(index);
  if (i >= reported.size()) reported.resize(i + 1, false);
  if (reported[i]) return false;
  reported[i] = true;
  return true;
}

// Thrown by the start-up checkpoint when the show ended while the package was unpacked.
struct StartupStopped {};

// The words of text in lines no wider than width (a single word wider than that gets a line of
// its own).
std::vector<std::string> WrapText(TextRenderer& text, const Font& font, const std::string& message,
                                  int width) {
  std::vector<std::string> lines;
  std::string line;
  std::size_t at = 0;
  while (at < message.size()) {
    std::size_t end = message.find(' ', at);
    if (end == std::string::npos) end = message.size();
    const std::string word = message.substr(at, end - at);
    at = end + 1;
    if (word.empty()) continue;
    const std::string longer = line.empty() ? word : line + " " + word;
    if (!line.empty() && text.TextWidth(font, longer) > width) {
      lines.push_back(line);
      line = word;
    } else {
      line = longer;
    }
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

}  // namespace

TScreensaverForm::TScreensaverForm(ShowEnvironment environment)
    : Reseed(Randomize),
      loop_(environment.Loop),
      window_(environment.Form),
      MusicPlayer_(environment.MusicPlayer),
      SoundPlayer_(environment.SoundPlayer),
      text_(environment.Text),
      sources_(std::move(environment.Sources)),
      endRequested_(std::move(environment.EndRequested)),
      loaded_(std::move(environment.Loaded)),
      decoder_(environment.Decoder ? *environment.Decoder : inlineDecoder_),
      ScreenStage_(environment.Form, environment.Loop, environment.Text),
      ScreenTimer_(environment.Loop),
      SplashTimer_(environment.Loop) {
  // The design of the window: both timers off, ScreenStage black, stretching, step 2, no
  // caption, caption font 11 pixels (8 points) silver.
  ScreenTimer_.SetEnabled(false);
  ScreenTimer_.SetInterval(3000);
  ScreenTimer_.OnTimer = [this] { ScreenTimerTimer(); };
  SplashTimer_.SetEnabled(false);
  SplashTimer_.SetInterval(100);
  SplashTimer_.OnTimer = [this] { SplashTimerTimer(); };

  ScreenStage_.SetColor(0);
  ScreenStage_.SetStretch(true);
  ScreenStage_.SetStep(2);
  ScreenStage_.SetShowCaption(false);
  ScreenStage_.SetShowCaptionShadow(false);
  ScreenStage_.SetCaptionX(0);
  ScreenStage_.SetCaptionY(0);
  Font font;
  font.name = "MS Sans Serif";
  font.size = 8;
  font.color = kSilver;
  ScreenStage_.SetCaptionFont(font);
  ScreenStage_.OnComplete = [this](TCustomSlideStage&) { ScreenStageComplete(); };

  window_.OnKeyDown = [this](int key) { FormKeyDown(key); };
  window_.OnMouseDown = [this](MouseButton button, Point) {
    if (button == MouseButton::Left) ScreenStageClick();
  };
  window_.OnMouseMove = [this](Point) { ScreenStageMouseMove(); };
  window_.OnDeactivate = [this] { FormDeactivate(); };

  FormCreate();
}

TScreensaverForm::~TScreensaverForm() {
  FormDestroy();
  window_.OnKeyDown = nullptr;
  window_.OnMouseDown = nullptr;
  window_.OnMouseMove = nullptr;
  window_.OnDeactivate = nullptr;
}

void TScreensaverForm::FormCreate() {
  try {
    Manifest_ = std::make_unique<morvale::Manifest>();
    LoadShowModel(sources_, model_, *Manifest_, [this] { StartupCheckpoint(); });
    music_ = std::make_unique<MusicPlaylist>(loop_, MusicPlayer_, MusicSettingsOf(model_));
    LoadBackground();
  } catch (const StartupStopped&) {
    return;  // the show has ended already; the teardown removes what was unpacked
  } catch (const std::exception& error) {
    // The window stays, with what was loaded so far; no scene starts, Esc ends it.
    ReportStartupError(error.what());
    return;
  }
  window_.ShowCursor(false);
  cursorHidden_ = true;
  model_.StartCursorPos = window_.CursorPos();
}

void TScreensaverForm::StartupCheckpoint() {
  // Unpacking a large package takes seconds: the loop serves the loading screen, Esc and the
  // termination signals meanwhile.
  loop_.ProcessPendingEvents();
  if (!closed_ && endRequested_ && endRequested_()) EndShow();
  if (closed_) throw StartupStopped();
}

void TScreensaverForm::LoadingOver() {
  if (!loaded_) return;
  const auto loaded = std::move(loaded_);
  loaded_ = nullptr;
  loaded();
}

void TScreensaverForm::ReportStartupError(const std::string& message) {
  startupError_ = message.empty() ? "The show could not be started." : message;
  std::fprintf(stderr, "morvalesaver: %s\n", startupError_.c_str());
  DrawStandingMessage(startupError_);
  LoadingOver();
}

void TScreensaverForm::DrawStandingMessage(const std::string& message) {
  // On the show window itself: a message window would open beneath a full-screen window, or
  // stay unseen without a window manager. No scene follows it.
  messageStands_ = true;
  ScreenTimer_.SetEnabled(false);
  const int width = window_.ClientWidth(), height = window_.ClientHeight();
  if (!text_ || width <= 0 || height <= 0) return;
  Bitmap board(width, height);
  Fill(board, Rect{0, 0, width, height}, 0);
  Font font;
  font.name = "Verdana";
  font.size = 12;
  font.bold = true;
  font.color = RGB(255, 255, 255);
  constexpr int kMargin = 24;
  std::vector<std::string> lines = WrapText(*text_, font, message, width - 2 * kMargin);
  lines.push_back("");
  lines.push_back("Press Esc to end the show.");
  const int lineHeight = text_->TextHeight(font, "Ag") * 5 / 4 + 1;
  int y = kMargin;
  for (const std::string& line : lines) {
    if (!line.empty()) text_->TextOut(board, kMargin, y, font, line);
    y += lineHeight;
  }
  ScreenStage_.Stop();
  ScreenStage_.SetPicture(Picture::FromBitmap(std::move(board)));
  ScreenStage_.SetStretch(false);
  ScreenStage_.SetShowCaption(false);
  ScreenStage_.SetClearOldImage(false);
  ScreenStage_.SetStyle(0);
  ScreenStage_.Execute();
}

bool TScreensaverForm::NoteSkippedPicture(int c, const std::string& reason) {
  if (!FirstReport(skipReported_, c)) return false;
  std::fprintf(stderr, "morvalesaver: picture %d skipped: %s\n", c, reason.c_str());
  return true;
}

void TScreensaverForm::ReportSkippedPicture(int c, const std::string& reason) {
  if (NoteSkippedPicture(c, reason) && !pictureShown_ && model_.ImageCount > 0) {
    TryUntriedPictures(c, reason, 0);
    return;
  }
  if (!messageStands_) ReenableScreenTimer();
}

void TScreensaverForm::TryUntriedPictures(int c, const std::string& reason, int from) {
  // Before any picture has been shown, a failing one makes the show look at those it has not
  // tried: a random order may take long to come by each, and a show none of whose pictures can
  // be shown would stay black. A person in front of it has no stderr to read, so the show says
  // it on the screen.
  for (int i = from; i < model_.ImageCount; ++i) {
    if (std::size_t(i) < skipReported_.size() && skipReported_[std::size_t(i)]) continue;
    const PictureEntry& other = model_.Pictures[std::size_t(i)];
    DecodePicture(other.PictureFile, other.StoredPicture, 0, [this, c, reason, i](DecodedPicture decoded) {
      if (decoded.Ok) {
        if (!messageStands_) ReenableScreenTimer();
        return;
      }
      NoteSkippedPicture(i, decoded.Error);
      TryUntriedPictures(c, reason, i + 1);
    });
    return;
  }
  const std::string message = "Nothing to show: none of the " + std::to_string(model_.ImageCount) +
                              (model_.ImageCount == 1 ? " picture" : " pictures") +
                              " of this screen saver can be shown (picture " + std::to_string(c) + ": " +
                              reason + ").";
  std::fprintf(stderr, "morvalesaver: %s\n", message.c_str());
  DrawStandingMessage(message);
}

void TScreensaverForm::DecodePicture(const std::string& path, const StoredFile& stored, long long shownPixels,
                                     std::function<void(DecodedPicture)> done) {
  // The job holds its own share of the package: it may run on after the show has gone.
  decoder_.Start([path, stored, package = model_.Package, shownPixels] {
    return LoadShowPicture(path, stored, package.get(), shownPixels);
  }, [this, done = std::move(done)](DecodedPicture decoded) {
    if (!closed_) done(std::move(decoded));
  });
}

bool TScreensaverForm::PlaceSound(int c) {
  const PictureEntry& picture = model_.Pictures[std::size_t(c)];
  try {
    PlaceStoredSound(picture.SoundFile, picture.StoredSound, model_.Package.get());
    return true;
  } catch (const std::exception& error) {
    if (FirstReport(soundReported_, c))
      std::fprintf(stderr, "morvalesaver: sound of picture %d not played: %s\n", c, error.what());
    return false;
  }
}

void TScreensaverForm::LoadBackground() {
  const bool none = model_.BackgroundMod != 2 ||
                    (model_.StoredBackground.Size <= 0 && model_.BackgroundImage.empty());
  if (!none && model_.StoredBackground.Size <= 0 && !FileExists(model_.BackgroundImage)) {
    model_.BackgroundMod = 1;
  } else if (!none) {
    DecodePicture(model_.BackgroundImage, model_.StoredBackground, ScreenPixels(),
                  [this](DecodedPicture decoded) { BackgroundDecoded(std::move(decoded)); });
    return;
  }
  StartSplashTimer();
}

void TScreensaverForm::BackgroundDecoded(DecodedPicture decoded) {
  if (decoded.Ok) {
    ScreenStage_.SetBgPicture(std::move(decoded.Image));
    ScreenStage_.SetBgMode(model_.BackgroundImageMode == 1 ? TBackgroundMode::bmTiled
                                                           : TBackgroundMode::bmStretched);
  } else {
    // The show goes on over the plain colour, as it does without the file.
    std::fprintf(stderr, "morvalesaver: background picture skipped: %s\n", decoded.Error.c_str());
    model_.BackgroundMod = 1;
  }
  StartSplashTimer();
}

void TScreensaverForm::StartSplashTimer() {
  ScreenStage_.SetColor(model_.BackgroundColor);
  SplashTimer_.SetEnabled(true);
}

void TScreensaverForm::SplashTimerTimer() {
  SplashTimer_.SetEnabled(false);
  if (closed_) return;
  LoadingOver();
  if (model_.StoredSplash.Size <= 0 && (model_.SplashFile.empty() || !FileExists(model_.SplashFile))) {
    model_.SplashInterval = 1;
    SplashDone();
    return;
  }
  DecodePicture(model_.SplashFile, model_.StoredSplash, ScreenPixels(),
                [this](DecodedPicture decoded) { SplashDecoded(std::move(decoded)); });
}

void TScreensaverForm::SplashDecoded(DecodedPicture decoded) {
  if (!decoded.Ok) {
    // A splash picture that cannot be decoded counts as none, so the show still starts.
    std::fprintf(stderr, "morvalesaver: splash picture skipped: %s\n", decoded.Error.c_str());
    model_.SplashInterval = 1;
    SplashDone();
    return;
  }
  ScreenStage_.SetPicture(std::move(decoded.Image));
  ScreenStage_.SetStyle(model_.SplashFadeOut ? 118 : 0);
  ScreenStage_.SetShowCaption(false);
  ScreenStage_.SetStretch(model_.SplashFullScreen);
  ScreenStage_.SetStretchFine(model_.SplashFullScreen);
  ScreenStage_.Execute();
  SplashDone();
}

void TScreensaverForm::SplashDone() {
  if (closed_) return;
  model_.CurrentPicture = -1;
  if (music_) music_->Start(model_.SplashInterval);
  ScreenTimer_.SetInterval(TimerInterval(model_.SplashInterval, 1000));
  ScreenTimer_.SetEnabled(true);
}

void TScreensaverForm::ScreenTimerTimer() {
  ScreenTimer_.SetEnabled(false);
  if (closed_) return;
  ScreenStage_.ClearPicture();
  if (model_.ClearOldImage) {
    // Execute wants a picture to be there; with ClearOldImage on it composes the background
    // alone, so a one-pixel stand-in is never drawn.
    ScreenStage_.SetPicture(Picture::FromBitmap(Bitmap(1, 1)));
    ScreenStage_.SetClearOldImage(true);
    ScreenStage_.SetStyle(0);
    ScreenStage_.Execute();
    if (closed_) return;
  }
  ScreenStage_.SetClearOldImage(false);

  Reseed();
  const int c = order_.Next(model_.ShowImageRandomly, model_.ImageCount, model_.CurrentPicture);
  model_.CurrentPicture = c;
  const PictureEntry& picture = model_.Pictures[std::size_t(c)];
  if (picture.SoundFile.empty() || !PlaceSound(c)) {
    BringInPicture(c);
    return;
  }
  SoundPlayer_.Stop();
  SoundPlayer_.SetFileName(picture.SoundFile);
  SoundPlayer_.Play();
  // The sound leads the picture by half a second. The loop goes on serving input meanwhile, so
  // the viewer can end the show at once.
  soundLead_ = loop_.CallAfter(kSoundLeadMs, [this, c] {
    soundLead_ = 0;
    if (!closed_) BringInPicture(c);
  });
}

void TScreensaverForm::BringInPicture(int c) {
  const PictureEntry& picture = model_.Pictures[std::size_t(c)];
  DecodePicture(picture.PictureFile, picture.StoredPicture, ScreenPixels(),
                [this, c](DecodedPicture decoded) { PictureDecoded(c, std::move(decoded)); });
}

void TScreensaverForm::PictureDecoded(int c, DecodedPicture decoded) {
  // A picture that cannot be shown (no file, a package damaged or changed since the start,
  // bytes no decoder reads) is skipped and the interval kept; stderr says why, once.
  if (!decoded.Ok) {
    ReportSkippedPicture(c, decoded.Error);
    return;
  }
  const PictureEntry& picture = model_.Pictures[std::size_t(c)];
  ScreenStage_.SetPicture(std::move(decoded.Image));
  pictureShown_ = true;

  const Fitting fitting = FittingFor(picture.SizeMode);
  ScreenStage_.SetStretch(fitting.Stretch);
  ScreenStage_.SetStretchFine(fitting.StretchFine);
  SetCaption(picture);
  ScreenStage_.SetStyle(
      TShowStyle(ChooseStyle(picture.TransitionMode, model_.TransitionEnabled,
                             model_.UserShowTransition)));
  ScreenStage_.SetStep(model_.TransitionStep & 0xFFFF);
  ScreenStage_.SetDelay(40);
  ScreenStage_.Execute();
}

void TScreensaverForm::SetCaption(const PictureEntry& picture) {
  if (!(picture.ShowCaption && model_.UserShowCaption && !picture.Caption.empty())) {
    ScreenStage_.SetShowCaption(false);
    return;
  }
  ScreenStage_.SetShowCaption(true);
  ScreenStage_.SetImageCaption(picture.Caption);
  ScreenStage_.SetShowCaptionShadow(picture.CaptionShadow);
  ScreenStage_.SetCaptionPosition(picture.CaptionPosition);
  ScreenStage_.SetCaptionX(picture.CaptionX);
  ScreenStage_.SetCaptionY(picture.CaptionY);
  Font& font = ScreenStage_.CaptionFont();
  font.name = picture.CaptionFontName;
  font.size = picture.CaptionFontSize;
  font.color = picture.FontColor;
  font.bold = picture.Bold;
  font.italic = picture.Italic;
  font.underline = picture.Underline;
  font.strikeOut = picture.StrikeOut;
}

void TScreensaverForm::ScreenStageComplete() {
  // The clearing pass, or a standing message drawn: no scene follows.
  if (ScreenStage_.ClearOldImage() || closed_ || messageStands_) return;
  const int c = std::clamp(model_.CurrentPicture, 0, int(model_.Pictures.size()) - 1);
  ScreenTimer_.SetInterval(TimerInterval(model_.Pictures[std::size_t(c)].SceneDuration));
  ScreenTimer_.SetEnabled(true);
}

void TScreensaverForm::FormKeyDown(int key) {
  if (KeyEndsShow(key, model_.ExitOnKeyPress)) EndShow();
}

void TScreensaverForm::ScreenStageClick() {
  if (model_.ExitOnMouseClick) EndShow();
}

void TScreensaverForm::ScreenStageMouseMove() {
  if (!model_.ExitOnMouseMove) return;
  const Point now = window_.CursorPos();
  if (MovementEndsShow(model_.StartCursorPos, now))
    EndShow();
  else
    model_.StartCursorPos = now;
}

void TScreensaverForm::FormDeactivate() { EndShow(); }

void TScreensaverForm::EndShow() {
  if (closed_) return;
  closed_ = true;
  // A picture being decoded is let go: the show does not wait for it.
  decoder_.Abandon();
  ScreenStage_.Stop();
  window_.Close();
}

void TScreensaverForm::FormDestroy() {
  if (destroyed_) return;
  destroyed_ = true;
  closed_ = true;
  window_.ShowCursor(true);
  if (music_)
    music_->Stop();  // stops MusicPlayer
  else
    MusicPlayer_.Stop();
  SoundPlayer_.Stop();
  // A player keeps its file open after Stop, and on Windows an open file cannot be deleted:
  // both let theirs go before the work directory is removed.
  MusicPlayer_.SetFileName("");
  SoundPlayer_.SetFileName("");
  ScreenStage_.Stop();
  decoder_.Abandon();
  ScreenTimer_.SetEnabled(false);
  SplashTimer_.SetEnabled(false);
  if (soundLead_) loop_.Cancel(soundLead_);
  soundLead_ = 0;
  music_.reset();
  model_.MusicFiles.clear();
  Manifest_.reset();
  model_.Package.reset();
  // A start-up stopped halfway (a signal, a full disk) has not recorded its work directory; the
  // path is this process's own, so whatever of it exists goes as well.
  const std::string& work = model_.WorkDirectory.empty() ? sources_.WorkDirectory : model_.WorkDirectory;
  if (!work.empty()) {
    try {
      if (!DeleteWorkDirectory(work))
        std::fprintf(stderr, "morvalesaver: cannot remove everything in the work directory %s\n", work.c_str());
    } catch (const std::exception& error) {
      std::fprintf(stderr, "morvalesaver: %s\n", error.what());
    }
  }
}

}  // namespace morvale
