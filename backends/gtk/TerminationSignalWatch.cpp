#include "backends/gtk/TerminationSignalWatch.h"

#include <glib.h>
#include <pthread.h>

#include <chrono>
#include <condition_variable>
#include <csignal>
#include <mutex>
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

// Shared by the watch, its thread and the calls posted to the loop, any of which may outlive
// the watch.
struct TerminationSignalWatch::State {
  std::mutex mutex;
  std::condition_variable answered;
  bool stopping = false;
  int waiting = 0;  // signals posted to the loop and not taken yet
  std::function<void()> onSignal, unanswered;

  // On the loop's thread.
  static gboolean Take(gpointer data) {
    State& state = **static_cast<std::shared_ptr<State>*>(data);
    {
      std::lock_guard lock(state.mutex);
      if (state.stopping) return G_SOURCE_REMOVE;
      state.waiting = 0;
    }
    state.answered.notify_all();
    state.onSignal();
    return G_SOURCE_REMOVE;
  }
};

TerminationSignalWatch::TerminationSignalWatch(std::function<void()> onSignal, std::function<void()> unanswered)
    : state_(std::make_shared<State>()) {
  state_->onSignal = std::move(onSignal);
  state_->unanswered = std::move(unanswered);
  HoldTerminationSignals();  // the watch's thread inherits the mask, and sigwait wants them held
  thread_ = std::thread([this] { Watch(); });
}

TerminationSignalWatch::~TerminationSignalWatch() {
  {
    std::lock_guard lock(state_->mutex);
    state_->stopping = true;
  }
  state_->answered.notify_all();
  // Wakes the thread from sigwait; it sees stopping and ends.
  pthread_kill(thread_.native_handle(), SIGTERM);
  thread_.join();
}

void TerminationSignalWatch::Watch() {
  const sigset_t set = TerminationSignals();
  for (;;) {
    int signal = 0;
    if (sigwait(&set, &signal) != 0) continue;
    std::unique_lock lock(state_->mutex);
    if (state_->stopping) return;
    ++state_->waiting;
    // Attaching a source is thread-safe and wakes the loop.
    GSource* source = g_idle_source_new();
    g_source_set_priority(source, G_PRIORITY_HIGH);
    g_source_set_callback(source, &State::Take, new std::shared_ptr<State>(state_),
                          [](gpointer data) { delete static_cast<std::shared_ptr<State>*>(data); });
    g_source_attach(source, g_main_context_default());
    g_source_unref(source);
    if (!state_->unanswered) continue;
    const bool answered = state_->answered.wait_for(lock, std::chrono::milliseconds(kUnansweredMs), [this] {
      return state_->waiting == 0 || state_->stopping;
    });
    if (state_->stopping) return;
    if (!answered) state_->unanswered();  // ends the process, holding the lock: the loop's take waits
  }
}

}  // namespace morvale
