#include "backends/gst/GstMediaPlayer.h"

#include <gst/gst.h>

#include <cstdio>
#include <cstdlib>
#include <stdexcept>


namespace morvale {
namespace {

// playbin's flags: play the audio only (a music file with a video track opens no window), and
// nothing else. In particular no soft volume: the show never changes the volume, and with that
// flag playbin's sink adds a new volume element (with its two pads) for every file it plays
// and never frees the old one, some 3 KB a file, which a night of scenes makes megabytes.
constexpr guint kPlayFlagAudio = 1u << 1;

constexpr const char* kAudioSinkVariable = "MORVALE_AUDIO_SINK";

void InitGstreamer() {
  GError* error = nullptr;
  if (!gst_init_check(nullptr, nullptr, &error)) {
    std::string text = error ? error->message : "unknown error";
    g_clear_error(&error);
    throw std::runtime_error("GStreamer cannot start: " + text);
  }
}

// The sink MORVALE_AUDIO_SINK describes, or nullptr for playbin's default (the desktop's).
GstElement* AudioSinkFromEnvironment() {
  const char* description = std::getenv(kAudioSinkVariable);
  if (!description || !*description) return nullptr;
  GError* error = nullptr;
  GstElement* sink = gst_parse_bin_from_description(description, TRUE, &error);
  if (!sink || error) {
    std::fprintf(stderr, "morvalesaver: %s=\"%s\" is no audio sink (%s); using the default\n",
                 kAudioSinkVariable, description, error ? error->message : "unknown error");
    g_clear_error(&error);
    if (sink) gst_object_unref(sink);
    return nullptr;
  }
  return sink;
}

// A file URI for a path, relative paths taken from the current directory; empty with the
// reason in error when there is none.
std::string UriOf(const std::string& path, std::string& error) {
  GError* failure = nullptr;
  gchar* uri = gst_filename_to_uri(path.c_str(), &failure);
  if (!uri) {
    error = failure ? failure->message : "no file address for this path";
    g_clear_error(&failure);
    return {};
  }
  std::string result = uri;
  g_free(uri);
  return result;
}

std::string ErrorText(GstMessage* message) {
  GError* error = nullptr;
  gchar* debug = nullptr;
  gst_message_parse_error(message, &error, &debug);
  std::string text = error ? error->message : "unknown error";
  g_clear_error(&error);
  g_free(debug);
  return text;
}

}  // namespace

GstMediaPlayer::GstMediaPlayer(EventLoop& loop)
    : loop_(loop), self_(std::make_shared<GstMediaPlayer*>(this)) {
  InitGstreamer();
  playbin_ = gst_element_factory_make("playbin", nullptr);
  if (!playbin_) throw std::runtime_error("GStreamer has no playbin element (gstreamer1.0-plugins-base)");
  gst_object_ref_sink(playbin_);
  g_object_set(playbin_, "flags", kPlayFlagAudio, nullptr);
  if (GstElement* sink = AudioSinkFromEnvironment()) g_object_set(playbin_, "audio-sink", sink, nullptr);

  GstBus* bus = gst_element_get_bus(playbin_);
  busWatch_ = gst_bus_add_watch(bus, reinterpret_cast<GstBusFunc>(&GstMediaPlayer::OnBusMessage), this);
  gst_object_unref(bus);
}

GstMediaPlayer::~GstMediaPlayer() {
  self_.reset();
  if (busWatch_) g_source_remove(busWatch_);
  gst_element_set_state(playbin_, GST_STATE_NULL);
  gst_object_unref(playbin_);
}

// Back to the empty state; the pipeline drops the messages it had not delivered yet, so an
// end of an earlier file never reaches a later one.
void GstMediaPlayer::Release() {
  awaitingEnd_ = false;
  gst_element_set_state(playbin_, GST_STATE_NULL);
}

// Never throws: a path that cannot be opened shows when it is played, like a damaged file.
void GstMediaPlayer::SetFileName(const std::string& path) {
  Release();
  uriError_.clear();
  const std::string uri = path.empty() ? std::string() : UriOf(path, uriError_);
  g_object_set(playbin_, "uri", uri.empty() ? nullptr : uri.c_str(), nullptr);
  fileName_ = path;
}

void GstMediaPlayer::Play() {
  Release();
  if (fileName_.empty()) return;
  awaitingEnd_ = true;
  lastError_.clear();
  const unsigned play = ++playCount_;
  if (!uriError_.empty() || gst_element_set_state(playbin_, GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE) {
    // Usually an error message follows on the bus; if none does, the file still ends here, from
    // the loop rather than inside this call.
    std::weak_ptr<GstMediaPlayer*> alive = self_;
    loop_.Post([alive, play] {
      if (auto self = alive.lock(); self && (*self)->playCount_ == play) {
        GstMediaPlayer& player = **self;
        player.Reject(player.uriError_.empty() ? player.PendingErrorText() : player.uriError_);
      }
    });
  }
}

void GstMediaPlayer::Stop() { Release(); }

void GstMediaPlayer::EndOfFile() {
  if (!awaitingEnd_) return;
  awaitingEnd_ = false;
  if (OnEndOfStream) OnEndOfStream();
}

// The show shows no message of its own; the reason goes to stderr, and the file counts as
// played so that a playlist goes on instead of waiting for an end that never comes.
void GstMediaPlayer::Reject(const std::string& reason) {
  if (!awaitingEnd_) return;
  lastError_ = reason;
  std::fprintf(stderr, "morvalesaver: cannot play \"%s\": %s\n", fileName_.c_str(), reason.c_str());
  EndOfFile();
}

// The reason of an error waiting on the bus (taking it off), or a general one.
std::string GstMediaPlayer::PendingErrorText() {
  std::string reason = "the player did not start";
  GstBus* bus = gst_element_get_bus(playbin_);
  if (GstMessage* message = gst_bus_pop_filtered(bus, GST_MESSAGE_ERROR)) {
    reason = ErrorText(message);
    gst_message_unref(message);
  }
  gst_object_unref(bus);
  return reason;
}

int GstMediaPlayer::OnBusMessage(GstBus*, GstMessage* message, void* self) {
  static_cast<GstMediaPlayer*>(self)->HandleBusMessage(message);
  return G_SOURCE_CONTINUE;
}

void GstMediaPlayer::HandleBusMessage(GstMessage* message) {
  switch (GST_MESSAGE_TYPE(message)) {
    case GST_MESSAGE_EOS:
      EndOfFile();
      break;
    case GST_MESSAGE_ERROR: {
      if (!awaitingEnd_) break;
      gst_element_set_state(playbin_, GST_STATE_NULL);
      Reject(ErrorText(message));
      break;
    }
    default:
      break;
  }
}

}  // namespace morvale
