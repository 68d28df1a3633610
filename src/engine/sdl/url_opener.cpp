/*
 * Finds the desktop's link opener and starts it as a child process on Linux; on other platforms
 * the link goes to SDL. The Linux result carries a closure that holds the child's pid, and the
 * caller runs it repeatedly to learn how the child ended. A failure known at once, such as no
 * opener on PATH or a refused spawn, comes back as false with a message and no closure.
 */
#include "engine/sdl/url_opener.h"

#include <SDL.h>

#if defined(__linux__) && !defined(__EMSCRIPTEN__)
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string_view>
#include <system_error>

// POSIX leaves this declaration to the program. Passing it on gives the child the game's own
// environment.
extern char** environ;
#endif

namespace eng::sdl {

#if defined(__linux__) && !defined(__EMSCRIPTEN__)
namespace {

constexpr const char* kOpener = "xdg-open";

// The first executable regular file named name in PATH's absolute folders (an empty or
// relative entry would mean the current folder: never a place to run a program from).
std::string findOnPath(std::string_view name) {
  const char* env = std::getenv("PATH");
  std::string_view path = env ? env : "/usr/local/bin:/usr/bin:/bin";
  while (!path.empty()) {
    size_t colon = path.find(':');
    std::string_view dir = path.substr(0, colon);
    // The rest of the path is taken before the skip below, or a skipped entry would loop forever.
    // "/usr/bin::bin" yields "/usr/bin", then "" and "bin", which are both passed over.
    path = colon == std::string_view::npos ? std::string_view{} : path.substr(colon + 1);
    if (dir.empty() || dir.front() != '/') continue;
    std::string file = std::string(dir) + "/" + std::string(name);
    struct stat st {};
    // A folder can carry the execute bit too, hence the regular file test.
    if (::stat(file.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(file.c_str(), X_OK) == 0) return file;
  }
  return "";
}

std::string systemError(int err) { return std::error_code(err, std::generic_category()).message(); }

}  // namespace

URLOpening openURLWithSystem(const std::string& url) {
  std::string program = findOnPath(kOpener);
  if (program.empty()) return {false, "no program to open links is installed (xdg-open is not on PATH)", nullptr};
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_addopen(&files, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&files, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&files, 2, "/dev/null", O_WRONLY, 0);
  // argv needs writable char pointers, so both strings are copied into locals that outlive the
  // spawn call.
  std::string arg0 = kOpener, link = url;
  char* argv[] = {arg0.data(), link.data(), nullptr};
  pid_t pid = 0;
  // The error number is the return value, not errno. The full path is given, so PATH isn't
  // searched a second time.
  int err = posix_spawn(&pid, program.c_str(), &files, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&files);
  if (err != 0) return {false, program + " could not be started (" + systemError(err) + ")", nullptr};
  // Nothing means ask again, an empty string means finished with nothing to report, and other text
  // is the failure. The waitpid that sees the exit also reaps the child, so polling should stop at
  // the first answer.
  return {true, "", [pid]() -> std::optional<std::string> {
            int status = 0;
            pid_t r = ::waitpid(pid, &status, WNOHANG);
            if (r == 0) return std::nullopt;  // still running
            if (r < 0) return std::string();  // reaped elsewhere: nothing to tell
            if (WIFEXITED(status))
              return WEXITSTATUS(status) == 0 ? std::string()
                                              : std::string(kOpener) + " exited with status " +
                                                    std::to_string(WEXITSTATUS(status));
            if (WIFSIGNALED(status)) return std::string(kOpener) + " was stopped by signal " + std::to_string(WTERMSIG(status));
            return std::nullopt;
          }};
}

#else

URLOpening openURLWithSystem(const std::string& url) {
  if (SDL_OpenURL(url.c_str()) == 0) return {true, "", nullptr};
  return {false, SDL_GetError(), nullptr};
}

#endif

}  // namespace eng::sdl
