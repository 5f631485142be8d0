#include "platform/worker_pool.hpp"

#include <gtest/gtest.h>
#include <pthread.h>
#include <signal.h>

#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace vale {
namespace {

// Every task of every job runs once, whether the caller takes part (run) or not (start, wait),
// with no threads, one, or several, and jobs of no task, one, or many.
TEST(WorkerPoolTest, EveryTaskOfEveryJobRunsOnce) {
  for (std::size_t threads : {0, 1, 4}) {
    WorkerPool pool("test pool", threads);
    EXPECT_EQ(pool.threads(), threads);
    for (std::size_t job = 0; job < 60; ++job) {
      const std::size_t count = job % 7 == 0 ? 0 : job % 13 + 1;
      std::vector<std::atomic<int>> runs(count);
      const std::function<void(std::size_t)> task = [&](std::size_t i) { ++runs[i]; };
      if (job % 2 == 0) {
        pool.run(count, task);
      } else {
        pool.start(count, task);
        pool.wait();
      }
      for (std::size_t i = 0; i < count; ++i) {
        EXPECT_EQ(runs[i], 1) << threads << " threads, job " << job << ", task " << i;
      }
    }
  }
}

// Without threads, start() runs the tasks on the caller's thread before it returns; with them,
// the tasks of a started job run on the pool's threads, named as it was told, with every signal
// blocked so that each reaches the run's own thread.
TEST(WorkerPoolTest, StartedTasksRunOnThePoolsThreads) {
  {
    WorkerPool pool("test pool", 0);
    std::atomic<int> runs = 0;
    pool.start(3, [&](std::size_t) { ++runs; });
    EXPECT_EQ(runs, 3);
    pool.wait();
  }
  WorkerPool pool("test pool", 2);
  const std::thread::id caller = std::this_thread::get_id();
  std::atomic<int> on_caller = 0;
  std::atomic<int> misnamed = 0;
  std::atomic<int> unblocked = 0;
  const std::function<void(std::size_t)> task = [&](std::size_t) {
    if (std::this_thread::get_id() == caller) ++on_caller;
    char name[16] = {};
    pthread_getname_np(pthread_self(), name, sizeof name);
    if (std::strcmp(name, "test pool") != 0) ++misnamed;
    sigset_t mask;
    pthread_sigmask(SIG_BLOCK, nullptr, &mask);
    if (!sigismember(&mask, SIGINT) || !sigismember(&mask, SIGTERM)) ++unblocked;
  };
  pool.start(20, task);
  pool.wait();
  EXPECT_EQ(on_caller, 0);
  EXPECT_EQ(misnamed, 0);
  EXPECT_EQ(unblocked, 0);
}

}  // namespace
}  // namespace vale
