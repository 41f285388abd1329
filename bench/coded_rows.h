// SPDX-License-Identifier: MIT
// Run-length rows as scanned pictures code them, for the decoder and load
// benchmarks: runs of one value and short literal stretches, alternating.
// Version-1 runs are 0x81-0xFF then the value, literals 0x01-0x7F then the
// bytes; version-2 element runs 0x80-0xFC then one element, literals
// 0x00-0x7C then count+1 elements.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

namespace bench {

inline std::vector<std::uint8_t> codedRows(int version, std::uint32_t rowBytes,
                                           std::uint32_t rows) {
  std::vector<std::uint8_t> code;
  std::uint8_t value = 0;
  for (std::uint32_t row = 0; row < rows; ++row) {
    std::uint32_t left = rowBytes;
    while (left > 0) {
      const std::uint32_t run = std::min<std::uint32_t>(left, 40);
      code.push_back(static_cast<std::uint8_t>(version == 1 ? 0x80 | run : 0x80 | (run - 1)));
      code.push_back(value += 37);
      left -= run;
      const std::uint32_t literal = std::min<std::uint32_t>(left, 24);
      if (literal == 0) break;
      code.push_back(static_cast<std::uint8_t>(version == 1 ? literal : literal - 1));
      for (std::uint32_t i = 0; i < literal; ++i)
        code.push_back(static_cast<std::uint8_t>(value + i));
      left -= literal;
    }
  }
  return code;
}

}  // namespace bench
