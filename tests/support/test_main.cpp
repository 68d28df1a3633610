// Shared test main: each test runs on a runtime of its own, with the SDL backend installed
// as in the game; quiet logs unless CLAWHATCH_TEST_LOG is set; a main-thread check that
// fails aborts the test; the games the tests start keep their raster cache in a folder of
// the run, not the user's.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "engine/runtime.h"
#include "support/session.h"
#include "support/temp_dir.h"

namespace {

// A test is a new runtime: nothing one test leaves reaches the next.
class FreshRuntime : public ::testing::EmptyTestEventListener {
  void OnTestStart(const ::testing::TestInfo&) override {
    runtime_ = std::make_unique<eng::Runtime>();
    testing_support::prepareRuntime();
  }
  void OnTestEnd(const ::testing::TestInfo&) override { runtime_.reset(); }

 private:
  std::unique_ptr<eng::Runtime> runtime_;
};

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  testing_support::TempDir cache("clawhatch-test-cache");
  setenv("XDG_CACHE_HOME", cache.str().c_str(), 1);
  eng::Runtime suite;  // for suite-wide set-ups outside a test
  testing_support::prepareRuntime();
  ::testing::UnitTest::GetInstance()->listeners().Append(new FreshRuntime);
  return RUN_ALL_TESTS();
}
