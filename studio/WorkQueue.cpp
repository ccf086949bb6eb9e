/*
 * Runs jobs on worker threads and posts their results to the event loop. Workers take jobs from a
 * mutex-guarded deque, run them without the lock, and post each non-empty result. A shared alive
 * flag is cleared once the workers have joined. Results still waiting on the loop after that do
 * nothing.
 */
#include "studio/WorkQueue.h"

#include <utility>

namespace morvale::studio {

WorkQueue::WorkQueue(EventLoop& loop, unsigned workers) : loop_(loop), alive_(std::make_shared<bool>(true)) {
  for (unsigned i = 0; i < workers; ++i) workers_.emplace_back([this] { Serve(); });
}

WorkQueue::~WorkQueue() {
  {
    std::lock_guard lock(mutex_);
    // The flag and the clearing happen under the lock, so a worker that wakes sees stopping_
    // before it can take another job.
    stopping_ = true;
    jobs_.clear();
  }
  wake_.notify_all();
  for (std::thread& t : workers_) t.join();
  *alive_ = false;
}

void WorkQueue::Push(Job job, bool front) {
  {
    std::lock_guard lock(mutex_);
    if (front) jobs_.push_front(std::move(job));
    else jobs_.push_back(std::move(job));
  }
  wake_.notify_one();
}

void WorkQueue::Clear() {
  std::lock_guard lock(mutex_);
  jobs_.clear();
}

std::size_t WorkQueue::Waiting() const {
  std::lock_guard lock(mutex_);
  return jobs_.size();
}

void WorkQueue::PostResult(std::function<void()> fn) {
  // The posted lambda holds its own shared pointer, so the flag is still readable after the queue
  // is destroyed.
  loop_.Post([alive = alive_, fn = std::move(fn)] {
    if (*alive) fn();
  });
}

void WorkQueue::Serve() {
  for (;;) {
    Job job;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
      // Stopping wins over any job a worker could still see.
      if (stopping_) return;
      job = std::move(jobs_.front());
      jobs_.pop_front();
    }
    std::function<void()> result;
    try {
      // The job runs without the lock, so other workers can take jobs and Push never waits on a
      // long job.
      result = job();
    } catch (...) {
      // A job says its own failures through its result; one that throws gives none.
    }
    if (result) PostResult(std::move(result));
  }
}

}  // namespace morvale::studio
