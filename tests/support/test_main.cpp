// Shared test main: the SDL backend installed as in the game; quiet logs unless
// CLAWHATCH_TEST_LOG is set; a main-thread check that fails aborts the test.
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/log.h"
#include "engine/sdl/install.h"
#include "engine/threads.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  eng::sdl::install();
  eng::setThreadChecksFatal(true);
  if (!std::getenv("CLAWHATCH_TEST_LOG")) eng::log::setStderr(false);
  return RUN_ALL_TESTS();
}
