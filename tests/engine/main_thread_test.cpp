// The main-thread check of state that takes no lock: quiet on the main thread, one error line
// per name elsewhere (an executor's worker too), fatal in the tests.
#include <gtest/gtest.h>

#include <thread>

#include "engine/executor.h"
#include "engine/runtime.h"
#include "engine/threads.h"
#include "support/log_capture.h"

namespace {

void onAnotherThread(void (*f)()) { std::thread(eng::onThisRuntime(f)).join(); }

TEST(MainThreadCheck, AnotherThreadIsReportedOnce) {
  if (!eng::kThreads) GTEST_SKIP() << "this build starts no threads";
  testing_support::LogCapture log;
  eng::setThreadChecksFatal(false);
  eng::assertMainThread("MainThreadCheck.main");
  onAnotherThread([] {
    eng::assertMainThread("MainThreadCheck.other");
    eng::assertMainThread("MainThreadCheck.other");
  });
  onAnotherThread([] { eng::assertMainThread("MainThreadCheck.other"); });
  eng::Executor pool(1);
  pool.submit([] { eng::assertMainThread("MainThreadCheck.worker"); }).get();
  eng::setThreadChecksFatal(true);
  EXPECT_EQ(log.errors(), (std::vector<std::string>{"MainThreadCheck.other: called off the main thread",
                                                    "MainThreadCheck.worker: called off the main thread"}));
  EXPECT_TRUE(eng::onMainThread());
}

TEST(MainThreadCheckDeathTest, AnotherThreadEndsATest) {
  if (!eng::kThreads) GTEST_SKIP() << "this build starts no threads";
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(onAnotherThread([] { eng::assertMainThread("MainThreadCheck.fatal"); }),
               "MainThreadCheck.fatal: called off the main thread");
}

}  // namespace
