#include "platform/gtk/TerminationSignalWatch.h"

#include <glib-unix.h>

#include <pthread.h>

#include <csignal>
#include <utility>

namespace morvale {
namespace {

sigset_t TerminationSignals() {
  sigset_t set;
  sigemptyset(&set);
  for (int signal : {SIGTERM, SIGINT, SIGHUP}) sigaddset(&set, signal);
  return set;
}

}  // namespace

void HoldTerminationSignals() {
  const sigset_t set = TerminationSignals();
  pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

void ReleaseTerminationSignals() {
  const sigset_t set = TerminationSignals();
  pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
}

TerminationSignalWatch::TerminationSignalWatch(std::function<void()> onSignal)
    : onSignal_(std::move(onSignal)) {
  for (int signal : {SIGTERM, SIGINT, SIGHUP}) sources_.push_back(g_unix_signal_add(signal, Fire, this));
  ReleaseTerminationSignals();
}

TerminationSignalWatch::~TerminationSignalWatch() {
  // The watch goes as the mode ends: a signal from now on waits, and goes with the process,
  // instead of killing it by the default action with the teardown done.
  HoldTerminationSignals();
  for (guint source : sources_) g_source_remove(source);
}

gboolean TerminationSignalWatch::Fire(gpointer self) {
  auto* watch = static_cast<TerminationSignalWatch*>(self);
  if (watch->onSignal_) watch->onSignal_();
  return G_SOURCE_CONTINUE;
}

}  // namespace morvale
