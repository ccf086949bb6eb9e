#pragma once
// Work done off the window's thread (thumbnails, decoding the preview's pictures, a build),
// with each result handed back on the event loop's thread. Jobs wait in order; newer requests
// may go to the front, and waiting jobs may be dropped. A result posted after the queue is gone
// is dropped, never delivered to an owner that no longer exists.
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/EventLoop.h"

namespace morvale::studio {

class WorkQueue {
 public:
  // A job runs on a worker and gives what is to run on the loop's thread then (or nothing).
  using Job = std::function<std::function<void()>()>;

  WorkQueue(EventLoop& loop, unsigned workers);
  // Waits for the jobs running now; those waiting are dropped.
  ~WorkQueue();
  WorkQueue(const WorkQueue&) = delete;
  WorkQueue& operator=(const WorkQueue&) = delete;

  void Push(Job job, bool front = false);
  // Drops every waiting job (running ones finish).
  void Clear();
  std::size_t Waiting() const;
  // Thread-safe: runs fn on the loop's thread, unless the queue is gone by then (for a job's
  // news before its result).
  void PostResult(std::function<void()> fn);

 private:
  void Serve();

  EventLoop& loop_;
  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<Job> jobs_;
  bool stopping_ = false;
  std::shared_ptr<bool> alive_;  // read and cleared on the loop's thread only
  std::vector<std::thread> workers_;
};

}  // namespace morvale::studio
