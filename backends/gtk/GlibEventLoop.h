#pragma once
// The program's event loop: GLib's default main context, which also carries GTK's events.
// Timers live in one source of their own, so that timers that are due together run in the
// order of their due times even when the loop comes late.
#include <cstdint>
#include <functional>

#include <glib.h>

#include "platform/EventLoop.h"
#include "platform/TimerQueue.h"

namespace morvale {

class GlibEventLoop : public EventLoop {
 public:
  GlibEventLoop();
  ~GlibEventLoop() override;
  GlibEventLoop(const GlibEventLoop&) = delete;
  GlibEventLoop& operator=(const GlibEventLoop&) = delete;

  std::int64_t NowMs() override { return g_get_monotonic_time() / 1000; }
  void ProcessPendingEvents() override;
  void WaitForEventOrDeadline(std::int64_t deadlineMs) override;
  void Run() override;
  void Quit() override;
  TimerId CallAfter(std::int64_t delayMs, std::function<void()> fn) override;
  void Cancel(TimerId id) override;
  void Post(std::function<void()> fn) override;

 private:
  struct TimerSource;
  static gboolean RunPosted(gpointer data);
  static gboolean Prepare(GSource* source, gint* timeoutMs);
  static gboolean Check(GSource* source);
  static gboolean Dispatch(GSource* source, GSourceFunc, gpointer);

  GMainContext* context_;
  GSource* timerSource_;
  bool quit_ = false;
  TimerQueue timers_;
};

}  // namespace morvale
