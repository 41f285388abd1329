// SPDX-License-Identifier: MIT
#include "host/lib/input_bytes.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <new>

namespace host {
namespace {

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

// Waits up to kFifoWriterWait for a writer to open the FIFO (a reader opened
// without blocking sees the end until one has): true once one has written
// or come and gone, false when none came.
bool waitForWriter(int fd) {
  using Clock = std::chrono::steady_clock;
  const auto deadline = Clock::now() + kFifoWriterWait;
  for (;;) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) return false;
    pollfd watched{fd, POLLIN, 0};
    const int ready = ::poll(&watched, 1, static_cast<int>(left));
    if (ready > 0) return true;
    if (ready == 0) return false;
    if (errno != EINTR) return true;  // let the read report it
  }
}

}  // namespace

InputBytes::~InputBytes() { close(); }

void InputBytes::close() {
  if (ownsFd_ && fd_ >= 0) ::close(fd_);
  fd_ = -1;
  ownsFd_ = false;
}

bool InputBytes::open(const std::string& path, Outcome& outcome, std::string& message,
                      const StreamProbe& probe, std::uint64_t limit) {
  close();
  block_.reset();
  size_ = capacity_ = 0;
  fullSize_ = 0;
  isStream_ = false;
  ended_ = false;
  outOfMemory_ = false;
  const bool standardInput = path == "-";
  if (standardInput) {
    fd_ = STDIN_FILENO;
  } else {
    // Non-blocking: a device (a serial line waiting for its carrier, a
    // tape) must not hold the open up before it is refused below.
    fd_ = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    ownsFd_ = true;
    if (fd_ < 0) {
      ownsFd_ = false;
      return refuse(Outcome::Unreadable, std::string("cannot be read: ") + std::strerror(errno),
                    outcome, message);
    }
  }
  struct stat st {};
  if (::fstat(fd_, &st) != 0) {
    return refuse(Outcome::Unreadable, std::string("cannot be read: ") + std::strerror(errno),
                  outcome, message);
  }
  identity_ = FileIdentity{st.st_dev, st.st_ino};
  modTime_ = static_cast<std::int64_t>(st.st_mtime);
  if (S_ISDIR(st.st_mode)) {
    return refuse(Outcome::Unreadable, "cannot be read: is a directory", outcome, message);
  }
  bool unwritten = false;
  if (S_ISREG(st.st_mode) && !standardInput) {
    fullSize_ = static_cast<std::uint64_t>(st.st_size);
    if (fullSize_ > kMaxInputBytes) {
      return refuse(Outcome::Unreadable, tooLarge(fullSize_), outcome, message);
    }
    return readUpTo(limit, outcome, message);
  }
  if (standardInput) {
    if (::isatty(fd_) == 1) {
      return refuse(Outcome::Unreadable, "cannot be read: is a terminal (pipe a file in)", outcome,
                    message);
    }
  } else if (S_ISFIFO(st.st_mode)) {
    // Read as cat reads it: its writer may open it after us, so wait for
    // one, then let the reads block like any pipe's. One nobody opens
    // for a while is empty, so a forgotten FIFO does not hang a command.
    ::fcntl(fd_, F_SETFL, ::fcntl(fd_, F_GETFL) & ~O_NONBLOCK);
    unwritten = !waitForWriter(fd_);
  } else {
    return refuse(Outcome::Unreadable,
                  "cannot be read: is " + kindOf(st.st_mode) + ", not a file or a pipe", outcome,
                  message);
  }
  isStream_ = true;
  fullSize_ = unwritten ? 0 : kMaxInputBytes;
  if (!readUpTo(kProbeBytes, outcome, message)) return false;
  // The signature is near the start: a stream without one is refused
  // before the rest of it is waited for.
  if (probe && !ended_ && !probe(std::span(block_.get(), kProbeBytes))) {
    return refuse(Outcome::NotWpg, "is not a WPG picture", outcome, message);
  }
  return readUpTo(std::max<std::uint64_t>(limit, kProbeBytes), outcome, message);
}

bool InputBytes::readMore(Outcome& outcome, std::string& message) {
  if (ended_) return true;
  return readUpTo(std::max<std::uint64_t>(std::uint64_t{size_} * 2, kProbeBytes), outcome, message);
}

bool InputBytes::readUpTo(std::uint64_t wanted, Outcome& outcome, std::string& message) {
  wanted = std::min(wanted, fullSize_);
  if (wanted > SIZE_MAX) wanted = SIZE_MAX;
  if (wanted > capacity_) {
    // At least one byte, so that an empty input still has a block.
    const auto grown = static_cast<std::size_t>(std::max<std::uint64_t>(wanted, 1));
    std::unique_ptr<std::uint8_t[]> block(new (std::nothrow) std::uint8_t[grown]);
    if (!block) {
      outOfMemory_ = true;
      return refuse(Outcome::Failed,
                    "cannot be read: not enough memory for " + std::to_string(grown) + " bytes",
                    outcome, message);
    }
    if (size_ > 0) std::memcpy(block.get(), block_.get(), size_);
    block_ = std::move(block);
    capacity_ = grown;
  } else if (!block_) {
    block_.reset(new (std::nothrow) std::uint8_t[1]);
    capacity_ = 1;
  }
  while (size_ < wanted) {
    const ssize_t got = ::read(fd_, block_.get() + size_, static_cast<std::size_t>(wanted) - size_);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      return refuse(Outcome::Unreadable, std::string("cannot be read: ") + std::strerror(errno),
                    outcome, message);
    }
    if (got == 0) {
      // The end: a stream's, or what is left of a file that shrank.
      fullSize_ = size_;
      break;
    }
    size_ += static_cast<std::size_t>(got);
  }
  if (size_ >= fullSize_) {
    if (isStream_ && size_ >= kMaxInputBytes && fullSize_ == kMaxInputBytes) {
      // Probe for a last byte: a stream that goes on is larger than any picture.
      std::uint8_t extra = 0;
      ssize_t got = 0;
      do {
        got = ::read(fd_, &extra, 1);
      } while (got < 0 && errno == EINTR);
      if (got > 0) return refuse(Outcome::Unreadable, tooLarge(0), outcome, message);
    }
    ended_ = true;
    close();
  }
  return true;
}

}  // namespace host
