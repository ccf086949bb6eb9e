#pragma once
// Turns SIGTERM, SIGINT and SIGHUP into events of the GLib main loop while it lives, so the
// show ends on them through its ordinary close path and the work directory is removed as after
// Esc.
//
// The signals are held (blocked) from the first line of main on, in every thread, so that one
// coming while the toolkit starts waits instead of killing the process by its default action. A
// watch takes them on a thread of its own (sigwait) and posts each to the loop; when the loop
// has not taken it within kUnansweredMs (the main thread is busy: the toolkit or the players
// still starting), the watch calls the mode's unanswered handler on its own thread, which ends
// the process leaving nothing behind. The preview takes them through its own loop
// (Release/HoldTerminationSignals).
#include <functional>
#include <memory>
#include <thread>

#include "screensaver/RunModeBackend.h"

namespace morvale {

// Blocks SIGTERM, SIGINT and SIGHUP for this thread and the threads it starts from now on.
void HoldTerminationSignals();
// Unblocks them, after their handlers are set: one that came meanwhile is handled now.
void ReleaseTerminationSignals();

class TerminationSignalWatch final : public BackendHold {
 public:
  static constexpr int kUnansweredMs = 100;

  // onSignal runs on the loop's thread; unanswered (may be empty: the signal then waits for the
  // loop however long) on the watch's thread, and must not return.
  explicit TerminationSignalWatch(std::function<void()> onSignal, std::function<void()> unanswered = {});
  // The signals stay held: one from now on waits, and goes with the process.
  ~TerminationSignalWatch() override;
  TerminationSignalWatch(const TerminationSignalWatch&) = delete;
  TerminationSignalWatch& operator=(const TerminationSignalWatch&) = delete;

 private:
  struct State;
  void Watch();

  std::shared_ptr<State> state_;
  std::thread thread_;
};

}  // namespace morvale
