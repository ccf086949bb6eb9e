/*
 * Drives GLib's default main context, with one custom source for a TimerQueue: Prepare gives the
 * poll a timeout from the earliest due time, Check says after the poll whether that time has come,
 * and Dispatch runs the due timers. Posted functions become one-shot idle sources, each owning a
 * heap copy of its function that the source's destroy notify deletes. Run and Quit share quit_,
 * and Quit wakes the context so a blocked iteration returns and sees it.
 */
#include "backends/gtk/GlibEventLoop.h"

#include <algorithm>
#include <memory>

namespace morvale {

// base must come first: GLib allocates sizeof(TimerSource) and hands back a GSource pointer that
// is cast to this struct.
struct GlibEventLoop::TimerSource {
  GSource base;
  GlibEventLoop* loop;
};

GlibEventLoop::GlibEventLoop() : context_(g_main_context_ref(g_main_context_default())) {
  // Static, so the table outlives every source made from it.
  static GSourceFuncs funcs = {Prepare, Check, Dispatch, nullptr, nullptr, nullptr};
  timerSource_ = g_source_new(&funcs, sizeof(TimerSource));
  reinterpret_cast<TimerSource*>(timerSource_)->loop = this;
  g_source_attach(timerSource_, context_);
}

GlibEventLoop::~GlibEventLoop() {
  g_source_destroy(timerSource_);
  g_source_unref(timerSource_);
  g_main_context_unref(context_);
}

gboolean GlibEventLoop::Prepare(GSource* source, gint* timeoutMs) {
  GlibEventLoop* loop = reinterpret_cast<TimerSource*>(source)->loop;
  const auto due = loop->timers_.NextDue();
  // With no timer, -1 lets the poll wait until another source wakes it.
  if (!due) {
    *timeoutMs = -1;
    return FALSE;
  }
  // Due at 1005 with now 1000 gives a 5 ms timeout and not ready; due at 990 gives -10, clamped to
  // 0, and ready.
  const std::int64_t left = *due - loop->NowMs();
  *timeoutMs = gint(std::clamp<std::int64_t>(left, 0, G_MAXINT));
  return left <= 0;
}

gboolean GlibEventLoop::Check(GSource* source) {
  GlibEventLoop* loop = reinterpret_cast<TimerSource*>(source)->loop;
  const auto due = loop->timers_.NextDue();
  return due && *due <= loop->NowMs();
}

gboolean GlibEventLoop::Dispatch(GSource* source, GSourceFunc, gpointer) {
  GlibEventLoop* loop = reinterpret_cast<TimerSource*>(source)->loop;
  // Only what was due when the pass began: a timer that re-arms itself for now runs in the
  // next pass, after the other sources have had their turn.
  const std::int64_t now = loop->NowMs();
  // Counting the queue's size first caps the loop, whatever the callbacks add.
  std::size_t budget = loop->timers_.Size();
  std::function<void()> fn;
  while (budget-- > 0 && loop->timers_.TakeDue(now, fn)) {
    // Moved out first, so fn is free for the next TakeDue whatever the call does to the queue.
    std::function<void()> call = std::move(fn);
    call();
  }
  return G_SOURCE_CONTINUE;
}

// Removing itself makes each posted function run once; the destroy notify then deletes it.
gboolean GlibEventLoop::RunPosted(gpointer data) {
  (*static_cast<std::function<void()>*>(data))();
  return G_SOURCE_REMOVE;
}

void GlibEventLoop::ProcessPendingEvents() {
  // Bounded, so that a source that is always ready cannot hold the caller for ever.
  for (int i = 0; i < 1000 && g_main_context_iteration(context_, FALSE); ++i) {
  }
}

void GlibEventLoop::WaitForEventOrDeadline(std::int64_t deadlineMs) {
  const std::int64_t left = deadlineMs - NowMs();
  // A deadline already passed gets one pass that does not block.
  if (left <= 0) {
    g_main_context_iteration(context_, FALSE);
    return;
  }
  // The timeout source makes the blocking pass return by the deadline: with 50 ms left it fires
  // after 50 ms and removes itself; it is destroyed after the pass whether it fired or not.
  GSource* wake = g_timeout_source_new(guint(std::min<std::int64_t>(left, G_MAXUINT)));
  g_source_set_callback(wake, [](gpointer) -> gboolean { return G_SOURCE_REMOVE; }, nullptr,
                        nullptr);
  g_source_attach(wake, context_);
  g_main_context_iteration(context_, TRUE);
  g_source_destroy(wake);
  g_source_unref(wake);
}

void GlibEventLoop::Run() {
  while (!quit_) g_main_context_iteration(context_, TRUE);
  // Cleared so that a later Run loops again.
  quit_ = false;
}

void GlibEventLoop::Quit() {
  quit_ = true;
  g_main_context_wakeup(context_);
}

EventLoop::TimerId GlibEventLoop::CallAfter(std::int64_t delayMs, std::function<void()> fn) {
  // A negative delay counts as zero, so the timer is due at once.
  return timers_.Add(NowMs() + std::max<std::int64_t>(delayMs, 0), std::move(fn));
}

void GlibEventLoop::Cancel(TimerId id) { timers_.Cancel(id); }

void GlibEventLoop::Post(std::function<void()> fn) {
  // Attaching is thread-safe and wakes the context.
  GSource* source = g_idle_source_new();
  // Idle sources default to a lower priority; posted work runs at the level of ordinary events
  // instead of after them.
  g_source_set_priority(source, G_PRIORITY_DEFAULT);
  g_source_set_callback(source, RunPosted, new std::function<void()>(std::move(fn)),
                        [](gpointer data) { delete static_cast<std::function<void()>*>(data); });
  g_source_attach(source, context_);
  // The context holds its own reference once attached; this drops the local one.
  g_source_unref(source);
}

}  // namespace morvale
