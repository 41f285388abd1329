// SPDX-License-Identifier: MIT
// The one way the host reads an input: every byte read once, before the
// filter sees any. A regular file is read whole in a few system calls; a
// FIFO or standard input is read to its end; anything else (a device, a
// folder, a terminal as standard input) is refused with a message. No open
// blocks: a FIFO without a writer reads as empty. Sizes are 64-bit here;
// what does not fit the filter's 32-bit sizes is refused before it is read.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "host/limits.h"
#include "host/lib/outcome.h"
#include "host/lib/output_file.h"

namespace host {

// Answers, from the first kProbeBytes of a stream, whether reading on is
// worth it (false: it holds no picture at all).
using StreamProbe = std::function<bool(std::span<const std::uint8_t> start)>;

class InputBytes {
 public:
  InputBytes() = default;
  InputBytes(const InputBytes&) = delete;
  InputBytes& operator=(const InputBytes&) = delete;

  // Reads path, at most limit bytes of it ("-" is standard input, which
  // probe, when given, may refuse after its first bytes). On failure
  // outcome and message (completing "<file> ...") say why.
  bool open(const std::string& path, Outcome& outcome, std::string& message,
            const StreamProbe& probe = {}, std::uint64_t limit = kMaxInputBytes);

  std::span<const std::uint8_t> bytes() const { return {data_, size_}; }
  // The whole input's size (a file's, even when fewer bytes were read).
  std::uint64_t size() const { return fullSize_; }
  std::int64_t modTime() const { return modTime_; }
  const std::optional<FileIdentity>& identity() const { return identity_; }
  // True for a FIFO or standard input, read to its end.
  bool isStream() const { return isStream_; }

 private:
  bool readFile(int fd, std::uint64_t size, std::uint64_t limit, Outcome& outcome,
                std::string& message);
  bool readStream(int fd, const StreamProbe& probe, Outcome& outcome, std::string& message);

  std::unique_ptr<std::uint8_t[]> block_;  // a regular file's bytes
  std::vector<std::uint8_t> stream_;       // a stream's bytes
  const std::uint8_t* data_ = nullptr;
  std::size_t size_ = 0;
  std::uint64_t fullSize_ = 0;
  std::int64_t modTime_ = 0;
  std::optional<FileIdentity> identity_;
  bool isStream_ = false;
};

}  // namespace host
