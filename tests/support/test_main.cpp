// Shared test main: each test runs on a runtime of its own, with the SDL backend installed
// as in the game; quiet logs unless CLAWHATCH_TEST_LOG is set; a main-thread check that
// fails aborts the test.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "app/app.h"
#include "engine/log.h"
#include "engine/runtime.h"
#include "engine/threads.h"

namespace {

// A test is a new runtime: nothing one test leaves reaches the next.
class FreshRuntime : public ::testing::EmptyTestEventListener {
  void OnTestStart(const ::testing::TestInfo&) override {
    runtime_ = std::make_unique<eng::Runtime>();
    prepare();
  }
  void OnTestEnd(const ::testing::TestInfo&) override { runtime_.reset(); }

 public:
  static void prepare() {
    app::installLayers();
    eng::setThreadChecksFatal(true);
    if (!std::getenv("CLAWHATCH_TEST_LOG")) eng::log::setStderr(false);
  }

 private:
  std::unique_ptr<eng::Runtime> runtime_;
};

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  eng::Runtime suite;  // for suite-wide set-ups outside a test
  FreshRuntime::prepare();
  ::testing::UnitTest::GetInstance()->listeners().Append(new FreshRuntime);
  return RUN_ALL_TESTS();
}
