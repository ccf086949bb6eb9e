#pragma once
// The show window: covers the screen, plays the pictures of the show model on its slide stage
// ScreenStage, with the background music of its playlist and the pictures' own sounds, and ends
// the show on the input its exit options allow. Three timers drive it on the event loop:
// SplashTimer (the splash step, once), ScreenTimer (the scene loop) and the playlist's
// MusicTimer.
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "package/Manifest.h"
#include "platform/EventLoop.h"
#include "platform/MediaPlayer.h"
#include "platform/Text.h"
#include "platform/Window.h"
#include "show/MusicPlaylist.h"
#include "show/PictureDecoder.h"
#include "show/SceneRules.h"
#include "show/ShowModel.h"
#include "show/ShowStartup.h"
#include "stage/SlideStage.h"

namespace morvale {

// What the show window is given: the window it fills, the loop its timers and transitions run
// on, the caption text renderer, the two players and where the show comes from.
struct ShowEnvironment {
  EventLoop& Loop;
  Window& Form;
  TextRenderer* Text = nullptr;
  MediaPlayer& MusicPlayer;
  MediaPlayer& SoundPlayer;
  ShowSources Sources;
  // Asked while start-up unpacks the package: true when the show is to end before it has begun
  // (a termination signal came). Nothing: never.
  std::function<bool()> EndRequested;
  // Called once when start-up is over: the show begins, or its start-up error stands on the
  // window. The loading screen goes then.
  std::function<void()> Loaded;
  // Decodes the pictures (background, splash, scenes) while the loop goes on serving input.
  // Nothing: each is decoded at once, on the loop's thread.
  PictureDecoder* Decoder = nullptr;
};

class TScreensaverForm {
 public:
  // The pause between starting a picture's sound and bringing the picture in.
  static constexpr int kSoundLeadMs = 500;

  // Hooks the window's events and runs FormCreate. A start-up error does not throw: it is drawn
  // on the window and written to stderr, and the window waits for Esc. While the package is
  // unpacked the loop goes on serving events, so Esc or a signal stops the unpacking and the
  // show closes.
  explicit TScreensaverForm(ShowEnvironment environment);
  // Runs FormDestroy.
  ~TScreensaverForm();
  TScreensaverForm(const TScreensaverForm&) = delete;
  TScreensaverForm& operator=(const TScreensaverForm&) = delete;

  // The handlers, public so that tests drive the show step by step.
  void FormCreate();
  void SplashTimerTimer();
  void ScreenTimerTimer();
  void ScreenStageComplete();
  void FormKeyDown(int key);
  void ScreenStageClick();
  void ScreenStageMouseMove();
  void FormDeactivate();
  void FormDestroy();

  // Ends the show: stops a running transition, drops a running decode and closes the window.
  // Also the way out for a signal.
  void EndShow();
  bool Closed() const { return closed_; }

  const ShowModel& Model() const { return model_; }
  // The message of the start-up error, or empty.
  const std::string& StartupError() const { return startupError_; }
  TSlideStage& ScreenStage() { return ScreenStage_; }
  const Timer& ScreenTimer() const { return ScreenTimer_; }
  const Timer& SplashTimer() const { return SplashTimer_; }
  const MusicPlaylist* Music() const { return music_.get(); }

  // Re-seeds the random generator before each scene's choice: the time of day by default,
  // replaceable for reproducible runs.
  std::function<void()> Reseed;

 private:
  void ReportStartupError(const std::string& message);
  // Replaces the screen with message, white on black, and ends the scene loop.
  void DrawStandingMessage(const std::string& message);
  void StartupCheckpoint();
  // Says once on stderr that picture c is skipped, and why; whether this was the first time.
  bool NoteSkippedPicture(int c, const std::string& reason);
  // The same, then the scene loop goes on. Before any picture has been shown, the pictures not
  // tried yet are tried first, one decode after the other from index `from` on, and when none
  // can be shown "nothing to show" stands on the screen instead.
  void ReportSkippedPicture(int c, const std::string& reason);
  void TryUntriedPictures(int c, const std::string& reason, int from);
  // Decodes the picture at path or stored in the package, then hands the result to done on the
  // loop's thread, unless the show has ended by then.
  void DecodePicture(const std::string& path, const StoredFile& stored, long long shownPixels,
                     std::function<void(DecodedPicture)> done);
  bool PlaceSound(int c);
  void LoadingOver();
  // Decodes the background picture, if any, then starts SplashTimer.
  void LoadBackground();
  void BackgroundDecoded(DecodedPicture decoded);
  void StartSplashTimer();
  void SplashDecoded(DecodedPicture decoded);
  // The splash transition is over (or there was no splash picture): the scene loop starts.
  void SplashDone();
  void BringInPicture(int c);
  void PictureDecoded(int c, DecodedPicture decoded);
  void SetCaption(const PictureEntry& picture);
  void ReenableScreenTimer() { ScreenTimer_.SetEnabled(true); }
  // The pixels pictures are shown on, for their decoding budget.
  long long ScreenPixels() const { return static_cast<long long>(window_.ClientWidth()) * window_.ClientHeight(); }

  EventLoop& loop_;
  Window& window_;
  MediaPlayer& MusicPlayer_;
  MediaPlayer& SoundPlayer_;
  TextRenderer* text_;
  ShowSources sources_;
  std::function<bool()> endRequested_;
  std::function<void()> loaded_;
  InlinePictureDecoder inlineDecoder_;
  PictureDecoder& decoder_;

  ShowModel model_;
  std::unique_ptr<morvale::Manifest> Manifest_;
  TSlideStage ScreenStage_;
  Timer ScreenTimer_;
  Timer SplashTimer_;
  std::unique_ptr<MusicPlaylist> music_;

  EventLoop::TimerId soundLead_ = 0;
  std::string startupError_;
  PictureOrder order_;
  // Each skipped picture, and each sound that could not be put out, is reported once.
  std::vector<bool> skipReported_, soundReported_;
  bool pictureShown_ = false;
  bool messageStands_ = false;  // a start-up error or "nothing to show" is on the screen
  bool cursorHidden_ = false;
  bool closed_ = false;
  bool destroyed_ = false;
};

}  // namespace morvale
