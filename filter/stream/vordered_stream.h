// SPDX-License-Identifier: MIT
// The filter's own streams write their multi-byte values one way: encoded
// by the stream's byte order, then through write(). This base says so once;
// it adds no operation, so the interface's slots stay as they are.
#pragma once

#include <cstdint>

#include "filter/stream/byte_order.h"
#include "filter/stream/vstream.h"

class VOrderedStream : public VStream {
 public:
  std::uint32_t writeWord(std::uint32_t value) final {
    std::uint8_t b[2];
    stream_bytes::putWord(b, static_cast<std::uint16_t>(value), bigEndian);
    return write(b, 2, 1);
  }
  std::uint32_t writeDword(std::uint32_t value) final {
    std::uint8_t b[4];
    stream_bytes::putDword(b, value, bigEndian);
    return write(b, 4, 1);
  }
  std::uint32_t writeQword(std::uint64_t value) final {
    std::uint8_t b[8];
    stream_bytes::putQword(b, value, bigEndian);
    return write(b, 8, 1);
  }
};
