// SPDX-License-Identifier: MIT
// Byte order of the streams' multi-byte values: little-endian, or each
// 32-bit unit reversed when a stream is marked big-endian.
#pragma once

#include <cstdint>

#include "filter/stream/little_endian.h"

namespace stream_bytes {

inline std::uint16_t word(const std::uint8_t* p, bool bigEndian) {
  return bigEndian ? static_cast<std::uint16_t>(p[0] << 8 | p[1]) : le16(p);
}

inline std::uint32_t dword(const std::uint8_t* p, bool bigEndian) {
  if (bigEndian)
    return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | p[3];
  return le32(p);
}

// Two 32-bit halves, low half first; big-endian reverses within each half.
inline std::uint64_t qword(const std::uint8_t* p, bool bigEndian) {
  return std::uint64_t{dword(p + 4, bigEndian)} << 32 | dword(p, bigEndian);
}

inline void putWord(std::uint8_t* p, std::uint16_t v, bool bigEndian) {
  const auto lo = static_cast<std::uint8_t>(v);
  const auto hi = static_cast<std::uint8_t>(v >> 8);
  p[0] = bigEndian ? hi : lo;
  p[1] = bigEndian ? lo : hi;
}

inline void putDword(std::uint8_t* p, std::uint32_t v, bool bigEndian) {
  for (int i = 0; i < 4; ++i) {
    const auto byte = static_cast<std::uint8_t>(v >> (8 * i));
    p[bigEndian ? 3 - i : i] = byte;
  }
}

inline void putQword(std::uint8_t* p, std::uint64_t v, bool bigEndian) {
  putDword(p, static_cast<std::uint32_t>(v), bigEndian);
  putDword(p + 4, static_cast<std::uint32_t>(v >> 32), bigEndian);
}

}  // namespace stream_bytes
