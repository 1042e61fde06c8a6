#include "early_read.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

#if defined(__linux__)
#include <sched.h>
#endif

namespace {

using std::chrono::milliseconds;

// Who ran the read, and under which scheduling policy.
struct Runs {
  std::mutex mutex;
  std::vector<std::thread::id> threads;
  std::vector<int> policies;
  void note() {
    const std::lock_guard lock(mutex);
    threads.push_back(std::this_thread::get_id());
#if defined(__linux__)
    policies.push_back(sched_getscheduler(0));
#endif
  }
};

TEST(EarlyRead, ReadsOnAThreadOfItsOwnAtTheLowestPriority) {
  Runs runs;
  EarlyRead early([&] { runs.note(); });
  early.wait(milliseconds(10'000));
  ASSERT_EQ(runs.threads.size(), 1u);
  EXPECT_NE(runs.threads[0], std::this_thread::get_id());
#if defined(__linux__)
  EXPECT_EQ(runs.policies[0], SCHED_IDLE);
#endif
  early.wait(milliseconds(10'000));  // collected: nothing runs again
  EXPECT_EQ(runs.threads.size(), 1u);
}

// A machine busy with other work may give the idle thread no time at all: the caller then does the
// read itself instead of waiting without end.
TEST(EarlyRead, ACallerKeptWaitingReadsItself) {
  Runs runs;
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  std::promise<void> thread_done;
  std::atomic<int> calls{0};
  EarlyRead early([&] {
    runs.note();
    if (calls.fetch_add(1) == 0) {  // the thread's: held up until the test lets it go
      released.wait();
      thread_done.set_value();
    }
  });
  while (calls.load() == 0) std::this_thread::yield();
  const auto start = std::chrono::steady_clock::now();
  early.wait(milliseconds(50));
  const auto waited = std::chrono::steady_clock::now() - start;
  release.set_value();  // before any check can end the test: the thread uses what it holds
  thread_done.get_future().wait();
  EXPECT_GE(waited, milliseconds(50));
  ASSERT_EQ(runs.threads.size(), 2u);
  EXPECT_EQ(runs.threads[1], std::this_thread::get_id());
}

}  // namespace
