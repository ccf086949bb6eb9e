#include "platform/gtk/GlibEventLoop.h"

#include <gtk/gtk.h>

#include <algorithm>
#include <memory>

#include "platform/Backend.h"

namespace morvale {

// One timer or posted call; GLib owns it through its source and deletes it with the source.
struct GlibEventLoop::Call {
  GlibEventLoop* loop;  // null for posted calls, which may come from any thread
  TimerId id;
  std::function<void()> fn;
};

GlibEventLoop::GlibEventLoop() : context_(g_main_context_ref(g_main_context_default())) {}

GlibEventLoop::~GlibEventLoop() {
  for (auto& [id, source] : timers_) {
    g_source_destroy(source);
    g_source_unref(source);
  }
  g_main_context_unref(context_);
}

gboolean GlibEventLoop::Fire(gpointer data) {
  auto* call = static_cast<Call*>(data);
  if (call->loop) {
    auto it = call->loop->timers_.find(call->id);
    if (it != call->loop->timers_.end()) {
      g_source_unref(it->second);
      call->loop->timers_.erase(it);
    }
  }
  // The source is destroyed after this returns; the call must survive its own function.
  std::function<void()> fn = std::move(call->fn);
  if (fn) fn();
  return G_SOURCE_REMOVE;
}

void GlibEventLoop::ProcessPendingEvents() {
  // Bounded, so that a source that is always ready cannot hold the caller for ever.
  for (int i = 0; i < 1000 && g_main_context_iteration(context_, FALSE); ++i) {
  }
}

void GlibEventLoop::WaitForEventOrDeadline(std::int64_t deadlineMs) {
  const std::int64_t left = deadlineMs - NowMs();
  if (left <= 0) {
    g_main_context_iteration(context_, FALSE);
    return;
  }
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
  quit_ = false;
}

void GlibEventLoop::Quit() {
  quit_ = true;
  g_main_context_wakeup(context_);
}

EventLoop::TimerId GlibEventLoop::CallAfter(std::int64_t delayMs, std::function<void()> fn) {
  const TimerId id = nextId_++;
  GSource* source = g_timeout_source_new(guint(std::clamp<std::int64_t>(delayMs, 0, G_MAXUINT)));
  g_source_set_callback(source, Fire, new Call{this, id, std::move(fn)},
                        [](gpointer data) { delete static_cast<Call*>(data); });
  g_source_attach(source, context_);
  timers_.emplace(id, source);
  return id;
}

void GlibEventLoop::Cancel(TimerId id) {
  auto it = timers_.find(id);
  if (it == timers_.end()) return;
  g_source_destroy(it->second);
  g_source_unref(it->second);
  timers_.erase(it);
}

void GlibEventLoop::Post(std::function<void()> fn) {
  // Attaching is thread-safe and wakes the context.
  GSource* source = g_idle_source_new();
  g_source_set_priority(source, G_PRIORITY_DEFAULT);
  g_source_set_callback(source, Fire, new Call{nullptr, 0, std::move(fn)},
                        [](gpointer data) { delete static_cast<Call*>(data); });
  g_source_attach(source, context_);
  g_source_unref(source);
}

bool InitBackend() {
  static const bool ready = gtk_init_check(nullptr, nullptr);
  return ready;
}

std::unique_ptr<EventLoop> CreateEventLoop() { return std::make_unique<GlibEventLoop>(); }

}  // namespace morvale
