// SPDX-License-Identifier: MIT
// Little-endian writing of record data for the example builders.
#pragma once

#include <cstdint>

#include "examples/example_pictures.h"

namespace wpgexample {

class Writer {
 public:
  void u8(std::uint32_t v) { out.push_back(static_cast<std::uint8_t>(v)); }
  void u16(std::uint32_t v) {
    u8(v & 0xFF);
    u8((v >> 8) & 0xFF);
  }
  void i16(std::int32_t v) { u16(static_cast<std::uint32_t>(v) & 0xFFFF); }
  void u32(std::uint32_t v) {
    u16(v & 0xFFFF);
    u16(v >> 16);
  }
  // The 1-, 3- or 5-byte variable length of record headers.
  void var(std::uint32_t v) {
    if (v < 0xFF) {
      u8(v);
    } else if (v < 0x8000) {
      u8(0xFF);
      u16(v);
    } else {
      u8(0xFF);
      u16(0x8000 | (v >> 16));
      u16(v & 0xFFFF);
    }
  }
  // A colour as files store it: red, green, blue, transparency.
  void rgbt(std::uint32_t rgb, std::uint8_t transparency = 0) {
    u8((rgb >> 16) & 0xFF);
    u8((rgb >> 8) & 0xFF);
    u8(rgb & 0xFF);
    u8(transparency);
  }
  void argb(std::uint32_t argb) {
    rgbt(argb & 0xFFFFFF, static_cast<std::uint8_t>(255 - (argb >> 24)));
  }
  void point(std::int32_t x, std::int32_t y) {
    i16(x);
    i16(y);
  }
  Bytes out;
};

}  // namespace wpgexample
