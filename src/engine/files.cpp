#include "engine/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string_view>
#include <system_error>
#include <thread>

namespace eng {
namespace {

std::string systemError(int err) { return std::error_code(err, std::generic_category()).message(); }

// Null stands for a directory, which the caller words differently.
const char* kindOf(mode_t mode) {
  if (S_ISDIR(mode)) return nullptr;
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISCHR(mode)) return "a character device";
  if (S_ISBLK(mode)) return "a block device";
  if (S_ISSOCK(mode)) return "a socket";
  return "not a plain file";
}

// What a file that is not a regular one is: "is not a regular file (a FIFO)", "is a
// directory, not a file".
std::string notRegular(mode_t mode) {
  const char* kind = kindOf(mode);
  return kind ? std::string("is not a regular file (") + kind + ")" : "is a directory, not a file";
}

std::string megabytes(size_t bytes) {
  if (bytes >= (size_t(1) << 20)) return std::to_string(bytes >> 20) + " MB";
  if (bytes >= 1024 && bytes % 1024 == 0) return std::to_string(bytes >> 10) + " KB";
  return std::to_string(bytes) + " bytes";
}

}  // namespace

bool readFile(const std::string& path, std::string& out, std::string* why, size_t limit) {
  auto fail = [why](std::string reason) {
    if (why) *why = std::move(reason);
    return false;
  };
  out.clear();
  if (path.empty()) return fail("no file named (empty path)");
  // O_NONBLOCK: opening a FIFO must not wait for a writer; the kind is checked next.
  int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    int err = errno;
    if (err == ENOENT) return fail(kNoSuchFile);
    return fail("cannot be opened (" + systemError(err) + ")");
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    int err = errno;
    ::close(fd);
    return fail("cannot be read (" + systemError(err) + ")");
  }
  if (!S_ISREG(st.st_mode)) {
    ::close(fd);
    return fail(notRegular(st.st_mode));
  }
  if (st.st_size < 0 || size_t(st.st_size) > limit) {
    ::close(fd);
    return fail("is larger than the " + megabytes(limit) + " limit");
  }
  // The size is a hint (files under /proc say 0): read to the end, never past the limit.
  std::string data;
  data.reserve(size_t(st.st_size));
  char buf[65536];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      int err = errno;
      ::close(fd);
      return fail("cannot be read (" + systemError(err) + ")");
    }
    if (n == 0) break;
    if (data.size() + size_t(n) > limit) {
      ::close(fd);
      return fail("is larger than the " + megabytes(limit) + " limit");
    }
    data.append(buf, size_t(n));
  }
  ::close(fd);
  out = std::move(data);
  return true;
}

namespace {

// One write may take fewer bytes than asked, so the loop resumes at done until nothing is left.
// err is set only on failure.
bool writeAll(int fd, std::string_view bytes, int& err) {
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // A write that returns 0 sets no errno, so ENOSPC is reported instead of a stale value.
      err = n < 0 ? errno : ENOSPC;
      return false;
    }
    done += size_t(n);
  }
  return true;
}

// What a path holds that is not a file to write: "is not a regular file (a FIFO)", "is a
// directory, not a file"; empty for a regular file or nothing.
std::string notAFile(const std::string& path, bool follow) {
  struct stat st {};
  int r = follow ? ::stat(path.c_str(), &st) : ::lstat(path.c_str(), &st);
  if (r != 0 || S_ISREG(st.st_mode)) return "";
  if (S_ISLNK(st.st_mode)) return "is a link, not a new file";
  return notRegular(st.st_mode);
}

}  // namespace

int openOutput(const std::string& path, Output mode, std::string* why) {
  auto fail = [why](std::string reason) {
    if (why) *why = std::move(reason);
    return -1;
  };
  if (path.empty()) return fail("no file named (empty path)");
  // O_NONBLOCK: a FIFO with no reader is refused (ENXIO) instead of waited on; with one, and
  // a device, the kind is checked on the opened file before anything is written.
  int flags = O_WRONLY | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
  if (mode == Output::Append) flags |= O_APPEND;
  if (mode == Output::New) flags |= O_EXCL | O_NOFOLLOW;
  int fd = ::open(path.c_str(), flags, 0644);
  if (fd < 0) {
    int err = errno;
    std::string kind = notAFile(path, mode != Output::New);
    if (!kind.empty()) return fail(kind);
    return fail("cannot be opened (" + systemError(err) + ")");
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    int err = errno;
    ::close(fd);
    return fail("cannot be opened (" + systemError(err) + ")");
  }
  if (!S_ISREG(st.st_mode)) {
    ::close(fd);
    return fail(notRegular(st.st_mode));
  }
  if (mode == Output::Replace && ::ftruncate(fd, 0) != 0) {
    int err = errno;
    ::close(fd);
    return fail("cannot be emptied (" + systemError(err) + ")");
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return fd;
}

bool appendFile(const std::string& path, std::string_view bytes, std::string* why) {
  int fd = openOutput(path, Output::Append, why);
  if (fd < 0) return false;
  int err = 0;
  bool ok = writeAll(fd, bytes, err);
  if (::close(fd) != 0 && ok) ok = false, err = errno;
  if (!ok && why) *why = "cannot be written (" + systemError(err) + ")";
  return ok;
}

bool writeFile(const std::string& path, std::string_view bytes, std::string* why) {
  auto fail = [why](int err) {
    if (why) *why = systemError(err);
    return false;
  };
  if (path.empty()) {
    if (why) *why = "no file named (empty path)";
    return false;
  }
  // What is at path is replaced by a rename: it must be a file (or nothing) to be replaced.
  if (std::string kind = notAFile(path, true); !kind.empty()) {
    if (why) *why = kind;
    return false;
  }
  // Unique to the process and thread: several threads may write one file at once.
  std::string tmp = path + ".tmp-" + std::to_string(::getpid()) + "-" +
                    std::to_string(std::hash<std::thread::id>{}(std::this_thread::get_id()));
  ::unlink(tmp.c_str());  // a left-over of a process that had the same id
  int fd = openOutput(tmp, Output::New, why);
  if (fd < 0) return false;
  int err = 0;
  bool ok = writeAll(fd, bytes, err);
  if (::close(fd) != 0 && ok) ok = false, err = errno;
  if (ok && ::rename(tmp.c_str(), path.c_str()) != 0) ok = false, err = errno;
  if (!ok) {
    ::unlink(tmp.c_str());
    return fail(err);
  }
  return true;
}

std::string printable(std::string_view name) {
  std::string out;
  for (size_t i = 0; i < name.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(name[i]);
    if (c == '\n') {
      out += "\\n";
    } else if (c == '\t') {
      out += "\\t";
    } else if (c == '\r') {
      out += "\\r";
    } else if (c == '\\') {
      // Doubled so that a backslash in the name cannot be mistaken for the start of an escape.
      out += "\\\\";
    } else if (c < 0x20 || c == 0x7f) {
      char esc[8];
      std::snprintf(esc, sizeof esc, "\\x%02x", c);
      out += esc;
    } else if (c < 0x80) {
      out += char(c);
    } else {
      // A whole UTF-8 sequence passes; a stray byte is escaped.
      size_t len = (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : (c & 0xF8) == 0xF0 ? 4 : 0;
      bool whole = len > 0 && i + len <= name.size();
      for (size_t k = 1; whole && k < len; ++k) whole = (static_cast<unsigned char>(name[i + k]) & 0xC0) == 0x80;
      if (whole) {
        out.append(name.substr(i, len));
        // The loop's own increment covers the last byte: for C3 A9, len is 2 and i moves by 1
        // here.
        i += len - 1;
      } else {
        char esc[8];
        std::snprintf(esc, sizeof esc, "\\x%02x", c);
        out += esc;
      }
    }
  }
  return out;
}

}  // namespace eng
