#pragma once
// Turns SIGTERM, SIGINT and SIGHUP into events of the GLib main loop while it lives, so the
// show ends on them through its ordinary close path and the work directory is removed as after
// Esc.
//
// Until a watch takes them the signals are held (blocked) from the first line of main on, so
// that one coming while the toolkit starts waits for the watch instead of killing the process
// by its default action; each watch, and the preview's own, lets them through once it is set,
// and holds them again as it goes (the mode is over then).
#include <glib.h>

#include <functional>
#include <vector>

#include "screensaver/RunModeBackend.h"

namespace morvale {

// Blocks SIGTERM, SIGINT and SIGHUP for this thread and the threads it starts from now on.
void HoldTerminationSignals();
// Unblocks them, after their handlers are set: one that came meanwhile is handled now.
void ReleaseTerminationSignals();

class TerminationSignalWatch final : public BackendHold {
 public:
  explicit TerminationSignalWatch(std::function<void()> onSignal);
  ~TerminationSignalWatch() override;
  TerminationSignalWatch(const TerminationSignalWatch&) = delete;
  TerminationSignalWatch& operator=(const TerminationSignalWatch&) = delete;

 private:
  static gboolean Fire(gpointer self);

  std::function<void()> onSignal_;
  std::vector<guint> sources_;
};

}  // namespace morvale
