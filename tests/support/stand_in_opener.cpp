/*
 * Swaps PATH for a private folder and writes a shell script there as the opener.
 */
#include "support/stand_in_opener.h"

#include <cstdlib>

namespace testing_support {

StandInOpener::StandInOpener() {
  if (const char* p = std::getenv("PATH")) savedPath_ = p;
  setenv("PATH", bin_.str().c_str(), 1);
}

StandInOpener::~StandInOpener() {
  if (savedPath_)
    setenv("PATH", savedPath_->c_str(), 1);
  else
    unsetenv("PATH");
}

void StandInOpener::exitWith(int status) {
  // Dropping the old record means a file found later comes from a call made after this one. The
  // script's path to it is absolute.
  std::filesystem::remove(argsFile());
  std::string file = bin_.write("xdg-open", "#!/bin/sh\nprintf '%s|%s' \"$#\" \"$1\" > \"" + argsFile().string() +
                                                "\"\nexit " + std::to_string(status) + "\n");
  std::filesystem::permissions(file, std::filesystem::perms::owner_all);
}

}  // namespace testing_support
