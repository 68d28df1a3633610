/*
 * Forks a child that enters its own mount namespace, mounts a size-limited tmpfs on a temporary
 * folder and runs the test body there, while the parent reads the result through a pipe. Text
 * starting with SKIP: tells the parent that the setup failed and the body did not run, so a body's
 * own result must not start that way. A separate helper uses up the space in a folder.
 */
#include "support/small_disk.h"

#include "support/temp_dir.h"

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <vector>

namespace testing_support {
namespace {

bool writeFile(const char* path, const std::string& text) {
  int fd = ::open(path, O_WRONLY | O_CLOEXEC);
  if (fd < 0) return false;
  bool ok = ::write(fd, text.data(), text.size()) == ssize_t(text.size());
  ::close(fd);
  return ok;
}

// A mount namespace of this (single-threaded, forked) process; as a plain user inside a
// user namespace that maps the user to root.
std::string ownMountNamespace() {
  if (::unshare(CLONE_NEWNS) == 0) return "";
  std::string asRoot = std::strerror(errno);
  // The ids are read before unshare, since unmapped ids read back as the overflow id afterwards.
  uid_t uid = ::geteuid();
  gid_t gid = ::getegid();
  if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0)
    return "no mount namespace (" + asRoot + "; as a user namespace: " + std::strerror(errno) + ")";
  // Without root, the kernel refuses the gid_map write unless setgroups is denied first.
  writeFile("/proc/self/setgroups", "deny");
  // For user 1000 the map reads "0 1000 1": id 0 inside stands for 1000 outside, for a range of
  // one id.
  if (!writeFile("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1\n") ||
      !writeFile("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1\n"))
    return "cannot map the user into a user namespace";
  return "";
}

}  // namespace

std::string onSmallDisk(size_t bytes, const std::function<std::string(const std::filesystem::path&)>& body,
                        std::string& skip) {
  skip.clear();
  TempDir folder("clawhatch-disk");  // the child leaves through _exit: only the parent removes it
  const std::filesystem::path& mountPoint = folder.path();
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) return "no pipe";
  pid_t pid = ::fork();
  if (pid < 0) return "no fork";
  if (pid == 0) {
    ::close(fds[0]);
    auto report = [&](const std::string& text) {
      if (::write(fds[1], text.data(), text.size()) < 0) _exit(3);
    };
    std::string why = ownMountNamespace();
    // Private propagation keeps the new mount from spreading to the parent's namespace.
    if (why.empty() && ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
      why = std::string("cannot make mounts private: ") + std::strerror(errno);
    std::string options = "size=" + std::to_string(bytes) + ",mode=0755";
    if (why.empty() && ::mount("tmpfs", mountPoint.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) != 0)
      why = std::string("cannot mount a tmpfs: ") + std::strerror(errno);
    if (!why.empty()) {
      report("SKIP:" + why);
      _exit(0);
    }
    report(body(mountPoint));
    ::umount2(mountPoint.c_str(), MNT_DETACH);
    _exit(0);
  }
  ::close(fds[1]);
  std::string out;
  char chunk[512];
  // Reading to end of file before waitpid keeps a child with a long report from blocking on a full
  // pipe.
  ssize_t n;
  while ((n = ::read(fds[0], chunk, sizeof chunk)) > 0) out.append(chunk, size_t(n));
  ::close(fds[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  if (out.starts_with("SKIP:")) {
    skip = out.substr(5);
    return "";
  }
  // status is the raw wait value: a child that left with _exit(3) shows as 768.
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) out += " (child status " + std::to_string(status) + ")";
  return out;
}

std::filesystem::path fillDisk(const std::filesystem::path& dir) {
  std::filesystem::path filler = dir / "filler";
  int fd = ::open(filler.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return filler;
  std::vector<char> zeros(4096, 0);
  while (::write(fd, zeros.data(), zeros.size()) > 0) {
  }
  // The last blocks: smaller writes fill what a whole page would not.
  while (::write(fd, zeros.data(), 1) > 0) {
  }
  ::close(fd);
  // The file stays, so the space is free again only after the caller deletes it.
  return filler;
}

}  // namespace testing_support
