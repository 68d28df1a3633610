#include "engine/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string_view>
#include <system_error>

namespace eng {
namespace {

std::string systemError(int err) { return std::error_code(err, std::generic_category()).message(); }

const char* kindOf(mode_t mode) {
  if (S_ISDIR(mode)) return nullptr;
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISCHR(mode)) return "a character device";
  if (S_ISBLK(mode)) return "a block device";
  if (S_ISSOCK(mode)) return "a socket";
  return "not a plain file";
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
    const char* kind = kindOf(st.st_mode);
    return fail(kind ? std::string("is not a regular file (") + kind + ")" : "is a directory, not a file");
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

bool writeAll(int fd, std::string_view bytes, int& err) {
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      err = n < 0 ? errno : ENOSPC;
      return false;
    }
    done += size_t(n);
  }
  return true;
}

}  // namespace

bool writeFile(const std::string& path, std::string_view bytes, std::string* why) {
  auto fail = [why](int err) {
    if (why) *why = systemError(err);
    return false;
  };
  if (path.empty()) {
    if (why) *why = "no file named (empty path)";
    return false;
  }
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
    if (S_ISDIR(st.st_mode)) {
      if (why) *why = "is a directory";
      return false;
    }
    // A device or FIFO (/dev/stdout, /dev/full) is written as it is, every byte checked.
    int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return fail(errno);
    int err = 0;
    bool ok = writeAll(fd, bytes, err);
    if (::close(fd) != 0 && ok) ok = false, err = errno;
    return ok || fail(err);
  }
  std::string tmp = path + ".tmp-" + std::to_string(::getpid());
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return fail(errno);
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
