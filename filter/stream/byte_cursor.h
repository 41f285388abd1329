// SPDX-License-Identifier: MIT
// Reading bytes held in memory by the rules every reading stream shares,
// the file stream, the memory stream and the host's own, so that the same
// bytes read the same from any source:
// - a seek may land anywhere from the start to 4 GiB, past the end too;
// - a read that finds fewer bytes than it asks for takes what is there,
//   sets the end state and, for a value, yields 0 (a byte included);
// - reading up to the last byte exactly does not set the end state;
// - a line ends with CR or LF (a CR LF pair is one break) or at the end of
//   data; at the end of data with nothing read there is no line (null).
// Header-only: the host includes it without linking the filter.
#pragma once

#include <cstdint>
#include <cstring>

#include "filter/stream/byte_order.h"

namespace stream_bytes {

// Works on the stream's own fields, which it is made over for one call.
struct Cursor {
  const std::uint8_t* data;
  std::uint32_t length;
  std::uint32_t& position;
  bool& atEnd;

  std::uint32_t left() const {
    return data != nullptr && position < length ? length - position : 0;
  }

  // origin: 0 from the start, 1 from the position, 2 from the end.
  bool seek(std::int32_t offset, int origin) {
    std::int64_t base = 0;
    switch (origin) {
      case 0: base = 0; break;
      case 1: base = position; break;
      case 2: base = length; break;
      default: return false;
    }
    const std::int64_t target = base + offset;
    if (target < 0 || target > std::int64_t{UINT32_MAX}) return false;
    position = static_cast<std::uint32_t>(target);
    atEnd = false;
    return true;
  }

  // Copies up to n bytes; the count copied.
  std::uint32_t take(void* out, std::uint64_t n) {
    const std::uint32_t have = left();
    const std::uint32_t k = n < have ? static_cast<std::uint32_t>(n) : have;
    if (k != 0) std::memcpy(out, data + position, k);
    position += k;
    if (k < n) atEnd = true;
    return k;
  }

  // A little-endian (or big-endian, see byte_order.h) value of n bytes.
  std::uint64_t value(unsigned n, bool bigEndian) {
    std::uint8_t b[8] = {};
    if (take(b, n) < n) return 0;
    switch (n) {
      case 1: return b[0];
      case 2: return word(b, bigEndian);
      case 4: return dword(b, bigEndian);
      default: return qword(b, bigEndian);
    }
  }

  // Whole items copied; the bytes of a last partial item are copied too.
  std::uint32_t read(void* out, std::uint32_t size, std::uint32_t count) {
    // In 64 bits: a wrapped product would copy too little and report whole
    // items that were never read.
    const std::uint64_t want = std::uint64_t{size} * count;
    if (want == 0 || out == nullptr) return 0;
    return take(out, want) / size;
  }

  char* readLine(char* out, std::uint32_t capacity) {
    if (out == nullptr || capacity <= 1) return nullptr;
    if (left() == 0) {
      atEnd = true;
      return nullptr;
    }
    std::uint32_t stored = 0;
    bool lineBreak = false;
    while (stored < capacity - 1 && left() > 0) {
      const char c = static_cast<char>(data[position++]);
      out[stored++] = c;
      if (c == '\r' || c == '\n') {
        lineBreak = true;
        break;
      }
    }
    out[stored] = '\0';
    if (!lineBreak && stored < capacity - 1) atEnd = true;  // the data ran out
    // A CR LF (or LF CR, or doubled) pair ends one line, not two.
    if (lineBreak && left() > 0 && (data[position] == '\r' || data[position] == '\n')) ++position;
    return out;
  }
};

}  // namespace stream_bytes
