// A stand-in for the desktop's link opener: while it lives, PATH is a fresh folder holding
// only an `xdg-open` of the test's making, so no real browser can start. The PATH before is
// put back when it goes.
#pragma once
#include <filesystem>
#include <optional>
#include <string>

#include "support/temp_dir.h"

namespace testing_support {

class StandInOpener {
 public:
  StandInOpener();
  ~StandInOpener();
  StandInOpener(const StandInOpener&) = delete;
  StandInOpener& operator=(const StandInOpener&) = delete;

  // An xdg-open that writes its argument count and first argument ("N|ARG") to argsFile()
  // and exits with status.
  void exitWith(int status);
  std::filesystem::path argsFile() const { return bin_ / "args"; }
  const TempDir& folder() const { return bin_; }

 private:
  TempDir bin_{"clawhatch-opener"};
  std::optional<std::string> savedPath_;
};

}  // namespace testing_support
