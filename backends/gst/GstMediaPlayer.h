#pragma once
// The media player on GStreamer: one playbin per player, audio only. The end of a file, or a
// file the player cannot play, reaches OnEndOfStream through a bus watch on the GLib main
// context, so the event arrives on the thread that runs the GLib main loop.
//
// The audio goes to the desktop's default sink, unless MORVALE_AUDIO_SINK names another as a
// pipeline description (for instance "fakesink sync=true": real-time playing without a sound
// card, as the tests use).
#include <memory>
#include <string>

#include "platform/EventLoop.h"
#include "platform/MediaPlayer.h"

typedef struct _GstElement GstElement;
typedef struct _GstBus GstBus;
typedef struct _GstMessage GstMessage;

namespace morvale {

class GstMediaPlayer : public MediaPlayer {
 public:
  // Throws std::runtime_error when GStreamer or its playbin cannot be set up; nothing else throws.
  explicit GstMediaPlayer(EventLoop& loop);
  ~GstMediaPlayer() override;
  GstMediaPlayer(const GstMediaPlayer&) = delete;
  GstMediaPlayer& operator=(const GstMediaPlayer&) = delete;

  void SetFileName(const std::string& path) override;
  const std::string& FileName() const override { return fileName_; }
  void Play() override;
  void Stop() override;

  // Why the last file played could not be played; empty when it played to its end.
  const std::string& LastError() const { return lastError_; }
  // The playbin, for tests that look inside it.
  GstElement* Pipeline() const { return playbin_; }

 private:
  static int OnBusMessage(GstBus* bus, GstMessage* message, void* self);
  void HandleBusMessage(GstMessage* message);
  void Release();
  // Raises OnEndOfStream for the file Play started, once.
  void EndOfFile();
  void Reject(const std::string& reason);
  std::string PendingErrorText();

  EventLoop& loop_;
  GstElement* playbin_ = nullptr;
  unsigned busWatch_ = 0;
  std::string fileName_;
  std::string lastError_;
  std::string uriError_;  // why fileName_ has no file address, if it has none
  bool awaitingEnd_ = false;
  unsigned playCount_ = 0;  // which Play a posted failure belongs to
  // Lets a failure posted to the loop see whether this player still exists.
  std::shared_ptr<GstMediaPlayer*> self_;
};

}  // namespace morvale
