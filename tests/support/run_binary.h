// Runs the game binary (or any program) as a child process and collects what it did.
#pragma once
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace testing_support {

struct RunResult {
  int status = -1;   // exit status, -1 when it did not exit normally
  int signal = 0;    // the signal that ended it, 0 when it exited
  bool timedOut = false;
  std::string out;   // stdout
  std::string err;   // stderr
  std::string all() const { return out + err; }
};

struct RunOptions {
  RunOptions() = default;
  RunOptions(std::map<std::string, std::string> e, double timeout = 60) : env(std::move(e)), timeoutSeconds(timeout) {}

  std::map<std::string, std::string> env;  // added to (or replacing in) the parent's
  std::vector<std::string> unset;          // names left out of the parent's (env may set them)
  double timeoutSeconds = 60;              // then SIGKILL, timedOut set
  bool mergeStderr = false;                // stderr into out, in the order written (2>&1)
  std::string workDir;                     // the child's working folder ("": the parent's)
};

// argv[0] is the program (looked up in PATH when it has no '/'); no shell is involved.
RunResult runProgram(const std::vector<std::string>& argv, const RunOptions& options = {});

// The game binary with these arguments and CLAWHATCH_ASSETS set to assets (when not empty).
RunResult runGame(const std::vector<std::string>& args, const std::string& assets = "",
                  RunOptions options = {});

}  // namespace testing_support
