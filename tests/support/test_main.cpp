// Shared test main: the SDL backend installed as in the game; quiet logs unless
// CLAWHATCH_TEST_LOG is set; a main-thread check that fails aborts the test; the games the
// tests start keep their raster cache in a folder of the run, not the user's.
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/log.h"
#include "engine/sdl/install.h"
#include "engine/threads.h"
#include "support/temp_dir.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  testing_support::TempDir cache("clawhatch-test-cache");
  setenv("XDG_CACHE_HOME", cache.str().c_str(), 1);
  eng::sdl::install();
  eng::setThreadChecksFatal(true);
  if (!std::getenv("CLAWHATCH_TEST_LOG")) eng::log::setStderr(false);
  return RUN_ALL_TESTS();
}
