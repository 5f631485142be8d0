// A few threads that take the numbered tasks of one job between them, for work that splits into
// pieces which need nothing of each other (the pieces of a large nodelist).
#pragma once

#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace vale {

class WorkerPool {
 public:
  // Starts up to `threads` threads named `name` (at most 15 characters), each with every signal
  // blocked (start_thread_without_signals); fewer when the system starts no more.
  WorkerPool(const char* name, std::size_t threads);
  // Stops the threads and waits for their end. Requires: no job is running.
  ~WorkerPool();
  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;

  // The threads that run, besides the caller's own.
  std::size_t threads() const { return threads_.size(); }

  // Runs task(i) for each i from 0 to count - 1, on the threads and on the caller's thread, and
  // returns once every task has ended. Requires: `task` does not throw.
  void run(std::size_t count, const std::function<void(std::size_t)>& task);

  // Starts task(i) for each i from 0 to count - 1 on the threads alone and returns at once, while
  // they run; without threads, runs them all first. Requires: `task` does not throw, outlives
  // the job, and wait() is called before the next job starts or the pool is destroyed.
  void start(std::size_t count, const std::function<void(std::size_t)>& task);
  // Waits until every task of the job started last has ended.
  void wait();

  // The threads that a pool would best have on this machine for work besides the caller's:
  // one fewer than its processors, at most `most`.
  static std::size_t threads_for_machine(std::size_t most);

 private:
  void serve() noexcept;
  // Takes and runs tasks of the current job until none is left. Called with `lock` held; returns
  // with it held.
  void take_tasks(std::unique_lock<std::mutex>& lock);

  std::vector<std::thread> threads_;
  std::mutex mutex_;
  std::condition_variable job_;   // a job began, or the pool stops
  std::condition_variable done_;  // the last task of a job ended
  const std::function<void(std::size_t)>* task_ = nullptr;
  std::size_t count_ = 0;
  std::size_t next_ = 0;     // the next task to take
  std::size_t running_ = 0;  // tasks taken and not yet ended
  std::size_t job_number_ = 0;
  bool stopping_ = false;
};

}  // namespace vale
