// An advisory lock on a data folder, held while the object lives (for the game: the
// life of the process), so two copies never play on one save.
#pragma once
#include <string>

namespace eng {

class FolderLock {
 public:
  enum class Result {
    Held,         // this process holds the folder
    InUse,        // another process holds it
    Unavailable,  // the folder cannot be opened (missing, not a folder): nothing held
  };

  FolderLock() = default;
  ~FolderLock();
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;

  // Takes the lock, waiting at most waitMs for a holder that lets go (the prefs command
  // holds it for the moment of a write). The lock is on the folder itself: nothing is
  // created in it, so a read-only folder locks too.
  Result acquire(const std::string& dir, int waitMs = 0);
  void release();
  bool held() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

}  // namespace eng
