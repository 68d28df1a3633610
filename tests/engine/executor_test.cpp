// The job executor: jobs and their results, forEach spread over the workers and the caller,
// and what a build without threads does in their place.
#include "engine/executor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

TEST(Executor, JobsGiveTheirResultsAndExceptionsOffTheCaller) {
  eng::Executor pool(2);
  auto caller = std::this_thread::get_id();
  auto where = pool.submit([] { return std::this_thread::get_id(); });
  auto value = pool.submit([] { return 42; });
  auto failing = pool.submit([]() -> int { throw std::runtime_error("no samples"); });
  EXPECT_EQ(where.get() != caller, eng::kThreads) << "without threads a job runs on its caller";
  EXPECT_EQ(value.get(), 42);
  EXPECT_THROW(failing.get(), std::runtime_error);
  EXPECT_EQ(pool.workers(), eng::kThreads ? 2u : 0u);
  EXPECT_FALSE(pool.onWorker());
}

TEST(Executor, ForEachRunsEveryCallOnceAndReturnsWhenAllHave) {
  eng::Executor pool(3);
  for (size_t n : {0u, 1u, 2u, 7u, 500u}) {
    SCOPED_TRACE(n);
    std::vector<std::atomic<int>> calls(n);
    std::vector<int> written(n, 0);
    pool.forEach(n, [&](size_t i) {
      ++calls[i];
      written[i] = int(i) + 1;  // read below without a lock: forEach's return is the hand-over
    });
    for (size_t i = 0; i < n; ++i) {
      EXPECT_EQ(calls[i].load(), 1) << i;
      EXPECT_EQ(written[i], int(i) + 1) << i;
    }
  }
}

// Two calls that each wait for the other: only calls running at once finish (within the
// timeout, else the test fails instead of hanging).
TEST(Executor, ForEachRunsCallsAtOnce) {
  if (!eng::kThreads) GTEST_SKIP() << "this build starts no threads";
  eng::Executor pool(1);
  std::mutex m;
  std::condition_variable cv;
  int arrived = 0;
  std::set<std::thread::id> threads;
  bool together = true;
  pool.forEach(2, [&](size_t) {
    std::unique_lock lock(m);
    threads.insert(std::this_thread::get_id());
    ++arrived;
    cv.notify_all();
    together &= cv.wait_for(lock, std::chrono::seconds(20), [&] { return arrived == 2; });
  });
  EXPECT_TRUE(together);
  EXPECT_EQ(threads.size(), 2u);
  EXPECT_TRUE(threads.count(std::this_thread::get_id())) << "the caller takes calls too";
}

// A job may spread work itself (a worker waiting for the only worker would wait for ever),
// and the executor's end runs what is still queued before it joins.
TEST(Executor, NestedForEachAndQueuedJobsAtTheEnd) {
  std::atomic<int> ran{0};
  {
    eng::Executor pool(1);
    auto nested = pool.submit([&] {
      bool onWorker = pool.onWorker();
      pool.forEach(10, [&](size_t) { ++ran; });
      return onWorker;
    });
    EXPECT_EQ(nested.get(), eng::kThreads);
    for (int i = 0; i < 50; ++i) pool.submit([&] { ++ran; });
  }
  EXPECT_EQ(ran.load(), 60);
}

// A job in pieces runs through at once (on a worker, or on the caller without threads) unless
// a build without threads takes its pieces across calls: then runSlices takes at least one
// a call, oldest job first, a failing piece ends its job with the exception, and
// finishSlices (and the executor's end) runs what is left.
TEST(Executor, JobsInPiecesRunThroughOrAPieceAtATime) {
  for (double budget : {0.0, 1e-6}) {
    SCOPED_TRACE(budget);
    bool sliced = !eng::kThreads && budget > 0;
    eng::Executor pool(1);
    pool.setSliceBudget(budget);
    auto pieces = [](std::shared_ptr<int> done, int n, bool fails) {
      return [done, n, fails]() -> std::optional<int> {
        if (++*done < n) return std::nullopt;
        if (fails) throw std::runtime_error("no samples");
        return *done * 10;
      };
    };
    auto a = std::make_shared<int>(0), b = std::make_shared<int>(0), c = std::make_shared<int>(0);
    auto first = pool.submitSteps(pieces(a, 3, false));
    auto failing = pool.submitSteps(pieces(b, 2, true));
    auto last = pool.submitSteps(pieces(c, 4, false));
    if (sliced) {
      EXPECT_EQ(*a + *b + *c, 0) << "nothing runs inside submitSteps";
      EXPECT_TRUE(pool.runSlices());
      EXPECT_EQ(*a, 1) << "a piece a call with a budget this small";
      EXPECT_EQ(*b, 0);
      while (*a < 3 || *b < 2) EXPECT_TRUE(pool.runSlices());
      EXPECT_EQ(*c, 0) << "the oldest job first";
      auto now = std::chrono::seconds(0);
      EXPECT_EQ(first.wait_for(now), std::future_status::ready);
      EXPECT_EQ(failing.wait_for(now), std::future_status::ready);
      EXPECT_EQ(last.wait_for(now), std::future_status::timeout);
      pool.finishSlices();
      EXPECT_FALSE(pool.runSlices());
    } else {
      EXPECT_FALSE(pool.runSlices()) << "nothing is left to later calls";
    }
    EXPECT_EQ(first.get(), 30);
    EXPECT_THROW(failing.get(), std::runtime_error);
    EXPECT_EQ(last.get(), 40);
  }
  auto left = std::make_shared<int>(0);
  {
    eng::Executor pool(1);
    pool.setSliceBudget(1);
    pool.submitSteps([left]() -> std::optional<int> { return ++*left < 5 ? std::nullopt : std::optional<int>(1); });
  }
  EXPECT_EQ(*left, 5) << "the executor's end runs what is left";
}

}  // namespace
