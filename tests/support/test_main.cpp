// Shared test main: quiet logs unless CLAWHATCH_TEST_LOG is set.
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/log.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  if (!std::getenv("CLAWHATCH_TEST_LOG")) eng::log::setStderr(false);
  return RUN_ALL_TESTS();
}
