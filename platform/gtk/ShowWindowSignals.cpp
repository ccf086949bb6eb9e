// The show ends on SIGTERM, SIGINT and SIGHUP through its ordinary close path, so the work
// directory is removed as after Esc. GLib turns the signals into events of the main loop.
#include <glib-unix.h>

#include <csignal>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "platform/Backend.h"

namespace morvale {
namespace {

class SignalWatch final : public BackendHold {
 public:
  explicit SignalWatch(std::function<void()> onSignal) : onSignal_(std::move(onSignal)) {
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) sources_.push_back(g_unix_signal_add(signal, Fire, this));
  }
  ~SignalWatch() override {
    for (guint source : sources_) g_source_remove(source);
  }

 private:
  static gboolean Fire(gpointer self) {
    auto* watch = static_cast<SignalWatch*>(self);
    if (watch->onSignal_) watch->onSignal_();
    return G_SOURCE_CONTINUE;
  }

  std::function<void()> onSignal_;
  std::vector<guint> sources_;
};

}  // namespace

std::unique_ptr<BackendHold> WatchTerminationSignals(std::function<void()> onSignal) {
  return std::make_unique<SignalWatch>(std::move(onSignal));
}

}  // namespace morvale
