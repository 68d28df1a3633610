/*
 * Forks a child with its own environment and two output pipes, drains both until end of file or
 * the deadline, then reaps it and decodes how it ended. A setup failure returns the default
 * result, status -1.
 */
#include "support/run_binary.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>

extern char** environ;

namespace testing_support {

RunResult runProgram(const std::vector<std::string>& argv, const RunOptions& options) {
  RunResult r;
  int outPipe[2], errPipe[2];
  if (pipe2(outPipe, O_CLOEXEC) != 0 || pipe2(errPipe, O_CLOEXEC) != 0) return r;

  std::map<std::string, std::string> env;
  for (char** e = environ; *e; ++e) {
    std::string kv = *e;
    auto eq = kv.find('=');
    if (eq != std::string::npos) env[kv.substr(0, eq)] = kv.substr(eq + 1);
  }
  // Removal comes before the additions, so a name in both unset and env ends up set.
  for (auto& k : options.unset) env.erase(k);
  for (auto& [k, v] : options.env) env[k] = v;
  std::vector<std::string> envText;
  for (auto& [k, v] : env) envText.push_back(k + "=" + v);
  std::vector<char*> envp, args;
  // Pointers are taken only once envText is full, since a growing vector would move its strings.
  for (auto& s : envText) envp.push_back(s.data());
  envp.push_back(nullptr);
  std::vector<std::string> argCopy = argv;
  for (auto& s : argCopy) args.push_back(s.data());
  args.push_back(nullptr);

  pid_t pid = fork();
  if (pid == 0) {
    dup2(outPipe[1], 1);
    // The dup2 copies lose close-on-exec, so they alone survive the exec. When merged, errPipe
    // then has no writer and reads as empty.
    dup2(options.mergeStderr ? outPipe[1] : errPipe[1], 2);
    if (!options.workDir.empty() && chdir(options.workDir.c_str()) != 0) _exit(127);
    execvpe(args[0], args.data(), envp.data());
    _exit(127);
  }
  // While the parent held these write ends, read would never report end of file.
  close(outPipe[1]);
  close(errPipe[1]);
  if (pid < 0) {
    close(outPipe[0]);
    close(errPipe[0]);
    return r;
  }

  auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(options.timeoutSeconds);
  pollfd fds[2] = {{outPipe[0], POLLIN, 0}, {errPipe[0], POLLIN, 0}};
  std::string* sinks[2] = {&r.out, &r.err};
  int open = 2;
  char buf[4096];
  while (open > 0) {
    // The time left is recomputed each pass, so steady output cannot extend the deadline.
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      kill(pid, SIGKILL);
      r.timedOut = true;
      break;
    }
    if (poll(fds, 2, int(left.count())) < 0) break;
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
      ssize_t n = read(fds[i].fd, buf, sizeof buf);
      if (n > 0) {
        sinks[i]->append(buf, size_t(n));
      } else {
        close(fds[i].fd);
        // poll skips negative descriptors, so a finished pipe no longer wakes the loop.
        fds[i].fd = -1;
        --open;
      }
    }
  }
  for (auto& f : fds)
    if (f.fd >= 0) close(f.fd);
  int st = 0;
  waitpid(pid, &st, 0);
  // A failed chdir or exec shows up here as status 127; a timeout shows as signal 9.
  if (WIFEXITED(st)) r.status = WEXITSTATUS(st);
  if (WIFSIGNALED(st)) r.signal = WTERMSIG(st);
  return r;
}

RunResult runGame(const std::vector<std::string>& args, const std::string& assets, RunOptions options) {
  std::vector<std::string> argv{CLAWHATCH_BINARY};
  argv.insert(argv.end(), args.begin(), args.end());
  if (!assets.empty()) options.env["CLAWHATCH_ASSETS"] = assets;
  return runProgram(argv, options);
}

}  // namespace testing_support
