/*
 * Shares out the numbered tasks of one job at a time among waiting threads, one mutex guarding the
 * job, its counters and the stop flag. start() publishes a job under a new number, which wakes the
 * threads; they take indexes until none is left, and wait() or run() sleeps until the tasks taken
 * have ended.
 */
#include "platform/worker_pool.hpp"

#include <algorithm>

#include "platform/signals.hpp"

namespace vale {

WorkerPool::WorkerPool(const char* name, std::size_t threads) {
  for (std::size_t i = 0; i < threads; ++i) {
    std::thread thread = start_thread_without_signals(name, [this] { serve(); });
    if (!thread.joinable()) break;
    threads_.push_back(std::move(thread));
  }
}

WorkerPool::~WorkerPool() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  job_.notify_all();
  for (std::thread& thread : threads_) thread.join();
}

std::size_t WorkerPool::threads_for_machine(std::size_t most) {
  const std::size_t processors = std::thread::hardware_concurrency();
  // hardware_concurrency() may return 0 for an unknown count; 0 and 1 both give no threads. With 8
  // processors, a `most` of 4 gives 4 and one of 16 gives 7.
  return std::min(most, processors > 1 ? processors - 1 : 0);
}

void WorkerPool::take_tasks(std::unique_lock<std::mutex>& lock) {
  while (next_ < count_) {
    const std::size_t i = next_++;
    ++running_;
    const std::function<void(std::size_t)>& task = *task_;
    // Unlocked so that tasks overlap; running_ already counts this one, which keeps the job open.
    lock.unlock();
    task(i);
    lock.lock();
    --running_;
  }
  // No index is left here, so running_ at 0 means that the job has ended.
  if (running_ == 0) done_.notify_all();
}

void WorkerPool::serve() noexcept {
  std::unique_lock lock(mutex_);
  // Not the job number of now: a thread that starts late still takes the job started before it.
  std::size_t seen = 0;
  for (;;) {
    job_.wait(lock, [&] { return stopping_ || job_number_ != seen; });
    if (stopping_) return;
    seen = job_number_;
    take_tasks(lock);
  }
}

void WorkerPool::run(std::size_t count, const std::function<void(std::size_t)>& task) {
  start(count, task);
  std::unique_lock lock(mutex_);
  take_tasks(lock);
  done_.wait(lock, [&] { return next_ >= count_ && running_ == 0; });
}

void WorkerPool::start(std::size_t count, const std::function<void(std::size_t)>& task) {
  std::unique_lock lock(mutex_);
  task_ = &task;
  count_ = count;
  next_ = 0;
  ++job_number_;
  if (threads_.empty()) {
    take_tasks(lock);
  } else {
    job_.notify_all();
  }
}

void WorkerPool::wait() {
  std::unique_lock lock(mutex_);
  done_.wait(lock, [&] { return next_ >= count_ && running_ == 0; });
}

}  // namespace vale
