// SPDX-License-Identifier: MIT
// The one way the host reads an input: every byte read once, before the
// filter sees any, and no further than asked. A regular file or a stream
// (a FIFO, standard input) is read in one or a few system calls up to the
// amount asked for, and on as its reader asks for more; anything else (a
// device, a folder, a terminal as standard input) is refused with a
// message. No open blocks: a FIFO waits a while for its writer, and one
// nobody opens reads as empty. Sizes are 64-bit here; what does not fit the filter's 32-bit sizes
// is refused before it is read.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "host/lib/outcome.h"
#include "host/lib/output_file.h"
#include "host/limits.h"

namespace host {

// Answers, from the first kProbeBytes of a stream, whether reading on is
// worth it (false: it holds no picture at all).
using StreamProbe = std::function<bool(std::span<const std::uint8_t> start)>;

class InputBytes {
 public:
  InputBytes() = default;
  InputBytes(const InputBytes&) = delete;
  InputBytes& operator=(const InputBytes&) = delete;
  ~InputBytes();

  // Opens path ("-" is standard input) and reads its first limit bytes
  // (a stream: probe, when given, may refuse it after its first bytes). On
  // failure outcome and message (completing "<file> ...") say why.
  bool open(const std::string& path, Outcome& outcome, std::string& message,
            const StreamProbe& probe = {}, std::uint64_t limit = kMaxInputBytes);
  // Reads on until twice as much is held, or the input's end; false (with
  // outcome and message) when that fails. The bytes held may move.
  bool readMore(Outcome& outcome, std::string& message);

  std::span<const std::uint8_t> bytes() const { return {block_.get(), size_}; }
  // Whether every byte of the input is held.
  bool complete() const { return ended_; }
  // The whole input's size (a file's, even when fewer bytes were read; a
  // stream's once it ended, else what was read).
  std::uint64_t size() const { return isStream_ && !ended_ ? size_ : fullSize_; }
  std::int64_t modTime() const { return modTime_; }
  const std::optional<FileIdentity>& identity() const { return identity_; }
  // True for a FIFO or standard input.
  bool isStream() const { return isStream_; }
  // Whether the last failure was the memory running out.
  bool outOfMemory() const { return outOfMemory_; }

 private:
  bool readUpTo(std::uint64_t wanted, Outcome& outcome, std::string& message);
  void close();

  std::unique_ptr<std::uint8_t[]> block_;
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;
  std::uint64_t fullSize_ = 0;
  std::int64_t modTime_ = 0;
  std::optional<FileIdentity> identity_;
  int fd_ = -1;
  bool ownsFd_ = false;
  bool isStream_ = false;
  bool ended_ = false;
  bool outOfMemory_ = false;
};

}  // namespace host
