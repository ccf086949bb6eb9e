#pragma once
// One-shot timers ordered by due time, then by creation: the part of an event loop that says
// which timer is next. Not thread-safe; the loop guards it.
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <unordered_map>
#include <utility>

#include "platform/EventLoop.h"

namespace morvale {

class TimerQueue {
 public:
  EventLoop::TimerId Add(std::int64_t dueMs, std::function<void()> fn) {
    const EventLoop::TimerId id = nextId_++;
    timers_.emplace(std::make_pair(dueMs, id), std::move(fn));
    dueOf_.emplace(id, dueMs);
    return id;
  }
  void Cancel(EventLoop::TimerId id) {
    auto it = dueOf_.find(id);
    if (it == dueOf_.end()) return;
    timers_.erase(std::make_pair(it->second, id));
    dueOf_.erase(it);
  }
  std::optional<std::int64_t> NextDue() const {
    if (timers_.empty()) return std::nullopt;
    return timers_.begin()->first.first;
  }
  // Takes the earliest timer if it is due at nowMs.
  bool TakeDue(std::int64_t nowMs, std::function<void()>& fn) {
    if (timers_.empty() || timers_.begin()->first.first > nowMs) return false;
    auto it = timers_.begin();
    fn = std::move(it->second);
    dueOf_.erase(it->first.second);
    timers_.erase(it);
    return true;
  }
  std::size_t Size() const { return timers_.size(); }

 private:
  std::map<std::pair<std::int64_t, EventLoop::TimerId>, std::function<void()>> timers_;
  std::unordered_map<EventLoop::TimerId, std::int64_t> dueOf_;
  EventLoop::TimerId nextId_ = 1;
};

}  // namespace morvale
