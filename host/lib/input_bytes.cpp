// SPDX-License-Identifier: MIT
#include "host/lib/input_bytes.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>

namespace host {
namespace {

constexpr std::size_t kStreamChunk = 1 << 16;

// Closes a descriptor this file opened (never standard input).
struct Descriptor {
  int fd = -1;
  bool owned = false;
  ~Descriptor() {
    if (owned && fd >= 0) ::close(fd);
  }
};

std::string kindOf(mode_t mode) {
  if (S_ISCHR(mode)) return "a character device";
  if (S_ISBLK(mode)) return "a block device";
  if (S_ISSOCK(mode)) return "a socket";
  return "not a file";
}

bool refuse(Outcome kind, const std::string& text, Outcome& outcome, std::string& message) {
  outcome = kind;
  message = text;
  return false;
}

std::string tooLarge(std::uint64_t size) {
  return "cannot be read: it is " + (size > 0 ? std::to_string(size) + " bytes" : "larger") +
         ", more than the 4294967295 bytes a WPG picture may have";
}

// Reads up to n bytes, as many calls as it takes; the count read, or -1.
ssize_t readUpTo(int fd, std::uint8_t* to, std::size_t n) {
  std::size_t done = 0;
  while (done < n) {
    const ssize_t got = ::read(fd, to + done, n - done);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return -1;
    if (got == 0) break;
    done += static_cast<std::size_t>(got);
  }
  return static_cast<ssize_t>(done);
}

}  // namespace

bool InputBytes::open(const std::string& path, Outcome& outcome, std::string& message,
                     const StreamProbe& probe, std::uint64_t limit) {
  block_.reset();
  stream_.clear();
  data_ = nullptr;
  size_ = 0;
  fullSize_ = 0;
  isStream_ = false;
  Descriptor in;
  const bool standardInput = path == "-";
  if (standardInput) {
    in.fd = STDIN_FILENO;
  } else {
    // Non-blocking: a FIFO without a writer must not hold the open up.
    in.fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    in.owned = true;
    if (in.fd < 0) {
      return refuse(Outcome::Unreadable, std::string("cannot be read: ") + std::strerror(errno),
                    outcome, message);
    }
  }
  struct stat st {};
  if (::fstat(in.fd, &st) != 0) {
    return refuse(Outcome::Unreadable, std::string("cannot be read: ") + std::strerror(errno),
                  outcome, message);
  }
  identity_ = FileIdentity{st.st_dev, st.st_ino};
  modTime_ = static_cast<std::int64_t>(st.st_mtime);
  if (S_ISDIR(st.st_mode)) {
    return refuse(Outcome::Unreadable, "cannot be read: is a directory", outcome, message);
  }
  if (S_ISREG(st.st_mode) && !standardInput) {
    return readFile(in.fd, static_cast<std::uint64_t>(st.st_size), limit, outcome, message);
  }
  if (standardInput) {
    if (::isatty(in.fd) == 1) {
      return refuse(Outcome::Unreadable, "cannot be read: is a terminal (pipe a file in)", outcome,
                    message);
    }
  } else if (S_ISFIFO(st.st_mode)) {
    // With the FIFO open, its reads may block like any pipe's; one without
    // a writer ends at once.
    ::fcntl(in.fd, F_SETFL, ::fcntl(in.fd, F_GETFL) & ~O_NONBLOCK);
  } else {
    return refuse(Outcome::Unreadable,
                  "cannot be read: is " + kindOf(st.st_mode) + ", not a file or a pipe", outcome,
                  message);
  }
  isStream_ = true;
  return readStream(in.fd, probe, outcome, message);
}

bool InputBytes::readFile(int fd, std::uint64_t size, std::uint64_t limit, Outcome& outcome,
                         std::string& message) {
  fullSize_ = size;
  if (size > kMaxInputBytes) return refuse(Outcome::Unreadable, tooLarge(size), outcome, message);
  const std::uint64_t wanted = std::min(size, limit);
  if (wanted > SIZE_MAX) return refuse(Outcome::Failed, "cannot be read: not enough memory", outcome, message);
  block_.reset(new (std::nothrow) std::uint8_t[std::max<std::size_t>(static_cast<std::size_t>(wanted), 1)]);
  if (!block_) {
    return refuse(Outcome::Failed,
                  "cannot be read: not enough memory for its " + std::to_string(size) + " bytes",
                  outcome, message);
  }
  const ssize_t got = readUpTo(fd, block_.get(), static_cast<std::size_t>(wanted));
  if (got < 0) {
    return refuse(Outcome::Unreadable, std::string("cannot be read: ") + std::strerror(errno),
                  outcome, message);
  }
  // A file that shrank meanwhile is what is left of it.
  data_ = block_.get();
  size_ = static_cast<std::size_t>(got);
  if (size_ < wanted) fullSize_ = size_;
  return true;
}

bool InputBytes::readStream(int fd, const StreamProbe& probe, Outcome& outcome,
                           std::string& message) {
  bool probed = !probe;
  for (;;) {
    const std::size_t before = stream_.size();
    if (before >= kMaxInputBytes) {
      stream_.clear();
      return refuse(Outcome::Unreadable, tooLarge(0), outcome, message);
    }
    try {
      stream_.resize(before + std::min<std::uint64_t>(kStreamChunk, kMaxInputBytes - before));
    } catch (const std::bad_alloc&) {
      stream_.clear();
      return refuse(Outcome::Failed, "cannot be read: not enough memory", outcome, message);
    }
    const ssize_t got = readUpTo(fd, stream_.data() + before, stream_.size() - before);
    if (got < 0) {
      const int code = errno;
      stream_.clear();
      return refuse(Outcome::Unreadable, std::string("cannot be read: ") + std::strerror(code),
                    outcome, message);
    }
    stream_.resize(before + static_cast<std::size_t>(got));
    const bool ended = static_cast<std::size_t>(got) < kStreamChunk;
    // The signature is near the start: a stream without one is refused
    // before the rest of it is waited for.
    if (!probed && (stream_.size() >= kProbeBytes || ended)) {
      probed = true;
      if (!ended && !probe(std::span(stream_.data(), kProbeBytes))) {
        stream_.clear();
        return refuse(Outcome::NotWpg, "is not a WPG picture", outcome, message);
      }
    }
    if (ended) break;
  }
  data_ = stream_.data();
  size_ = stream_.size();
  fullSize_ = size_;
  return true;
}

}  // namespace host
