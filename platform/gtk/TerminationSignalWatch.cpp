#include "platform/gtk/TerminationSignalWatch.h"

#include <glib-unix.h>

#include <csignal>
#include <utility>

namespace morvale {

TerminationSignalWatch::TerminationSignalWatch(std::function<void()> onSignal)
    : onSignal_(std::move(onSignal)) {
  for (int signal : {SIGTERM, SIGINT, SIGHUP}) sources_.push_back(g_unix_signal_add(signal, Fire, this));
}

TerminationSignalWatch::~TerminationSignalWatch() {
  for (guint source : sources_) g_source_remove(source);
}

gboolean TerminationSignalWatch::Fire(gpointer self) {
  auto* watch = static_cast<TerminationSignalWatch*>(self);
  if (watch->onSignal_) watch->onSignal_();
  return G_SOURCE_CONTINUE;
}

}  // namespace morvale
