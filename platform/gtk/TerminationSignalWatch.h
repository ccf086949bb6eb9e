#pragma once
// Turns SIGTERM, SIGINT and SIGHUP into events of the GLib main loop while it lives, so the
// show ends on them through its ordinary close path and the work directory is removed as after
// Esc.
#include <glib.h>

#include <functional>
#include <vector>

#include "screensaver/RunModeBackend.h"

namespace morvale {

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
