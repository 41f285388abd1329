// SPDX-License-Identifier: MIT
// Turns fuzz input into a bitmap to decode: a small header chooses the size
// and depth, the rest is the coded data. Sizes stay small so that each run
// spends its time in the decoder, not in clearing pixels.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "filter/draw/bitmap_rle.h"

namespace fuzzing {

struct BitmapInput {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::uint32_t bitsPerPixel = 0;
  std::uint8_t flags = 0;
  std::span<const std::uint8_t> code;
  std::vector<std::uint32_t> pixels;
  std::array<ARGB, 256> palette{};

  glib::PixelTarget target() {
    return {pixels.data(), width, height, bitsPerPixel, palette.data()};
  }
};

inline constexpr std::size_t kHeaderBytes = 6;
inline constexpr std::uint32_t kMaxSide = 1024;
// Depths from the files of both versions, and two that no decoder expands.
inline constexpr std::array<std::uint32_t, 8> kDepths = {1, 2, 4, 8, 24, 16, 32, 3};

// False when the input is too short for the header.
inline bool readBitmapInput(const std::uint8_t* data, std::size_t size, BitmapInput& out) {
  if (size < kHeaderBytes) return false;
  out.width = 1 + (data[0] | data[1] << 8) % kMaxSide;
  out.height = 1 + (data[2] | data[3] << 8) % kMaxSide;
  out.bitsPerPixel = kDepths[data[4] % kDepths.size()];
  out.flags = data[5];
  out.code = std::span<const std::uint8_t>(data + kHeaderBytes, size - kHeaderBytes);
  out.pixels.assign(std::size_t{out.width} * out.height, 0);
  for (std::uint32_t i = 0; i < 256; ++i) out.palette[i] = 0xFF000000u | i * 0x010101u;
  return true;
}

}  // namespace fuzzing
