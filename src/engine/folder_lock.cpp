#include "engine/folder_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <thread>

namespace eng {

FolderLock::~FolderLock() { release(); }

FolderLock::Result FolderLock::acquire(const std::string& dir, int waitMs) {
  release();
  // Close-on-exec: a child (the browser a link opens) must not keep the folder held.
  int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return Result::Unavailable;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
  for (;;) {
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
      fd_ = fd;
      return Result::Held;
    }
    if (errno != EWOULDBLOCK && errno != EINTR) {
      // A file system without flock: nothing to guard with.
      ::close(fd);
      return Result::Unavailable;
    }
    if (std::chrono::steady_clock::now() >= deadline) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ::close(fd);
  return Result::InUse;
}

void FolderLock::release() {
  if (fd_ < 0) return;
  ::close(fd_);  // closing the only descriptor lets go of the lock
  fd_ = -1;
}

}  // namespace eng
