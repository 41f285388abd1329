// SPDX-License-Identifier: MIT
// Passing over bytes of a stream by reading them, so that the stream ends up
// where reading them would leave it: at most at its end, with eof set when
// it was reached.
#pragma once

#include <algorithm>
#include <cstdint>

#include "filter/stream/vstream.h"

namespace stream_bytes {

inline void skip(VStream& stream, std::uint32_t count) {
  std::uint8_t scratch[256];
  while (count != 0) {
    const std::uint32_t chunk = std::min<std::uint32_t>(count, sizeof scratch);
    if (stream.read(scratch, 1, chunk) != chunk) return;
    count -= chunk;
  }
}

}  // namespace stream_bytes
