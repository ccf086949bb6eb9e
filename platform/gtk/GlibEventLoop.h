/*
 * Timers are GLib timeout sources kept by id in timers_ so Cancel can destroy them. Posted calls
 * are idle sources, which may be added from any thread. Fire runs both kinds from a Call record
 * that GLib deletes with its source.
 */
#pragma once
// The program's event loop: GLib's default main context, which also carries GTK's events.
#include <cstdint>
#include <functional>
#include <unordered_map>

#include <glib.h>

#include "platform/EventLoop.h"

namespace morvale {

class GlibEventLoop : public EventLoop {
 public:
  GlibEventLoop();
  ~GlibEventLoop() override;
  GlibEventLoop(const GlibEventLoop&) = delete;
  GlibEventLoop& operator=(const GlibEventLoop&) = delete;

  // Milliseconds of the monotonic clock, which changes to the wall clock do not move.
  std::int64_t NowMs() override { return g_get_monotonic_time() / 1000; }
  void ProcessPendingEvents() override;
  void WaitForEventOrDeadline(std::int64_t deadlineMs) override;
  void Run() override;
  void Quit() override;
  TimerId CallAfter(std::int64_t delayMs, std::function<void()> fn) override;
  void Cancel(TimerId id) override;
  void Post(std::function<void()> fn) override;

 private:
  struct Call;
  static gboolean Fire(gpointer data);

  GMainContext* context_;
  bool quit_ = false;
  TimerId nextId_ = 1;
  std::unordered_map<TimerId, GSource*> timers_;
};

}  // namespace morvale
