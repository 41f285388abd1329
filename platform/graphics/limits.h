// SPDX-License-Identifier: MIT
// Size limits of the platform, in one place: those of its system calls
// (platform/system/limits.h) and of its graphics.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/system/limits.h"

namespace platform::graphics {

// The largest bitmap, and the largest raster playback target, in pixels.
// 2^28 pixels of 32 bits are 1 GiB: as much as a 32-bit process can hope to
// map in one block, and small enough that the byte count and every row offset
// fit in a signed 32-bit integer, which cairo and pixman use for strides.
inline constexpr std::int64_t kMaxPixels = std::int64_t{1} << 28;

// cairo's image surfaces (and so every raster it draws) take at most this
// many pixels a side.
inline constexpr std::int32_t kMaxCairoSide = 32767;

// True when a width x height raster is within kMaxPixels (both positive).
constexpr bool pixelCountAllowed(std::int64_t width, std::int64_t height) {
  return width > 0 && height > 0 && width <= kMaxPixels && height <= kMaxPixels &&
         width * height <= kMaxPixels;
}

// The bytes of a width x height raster of bytesPerPixel bytes a pixel, for
// allocations that a file can size: 0 unless both sides are positive and
// within kMaxPixels together, so the count never overflows and never asks
// for the absurd.
constexpr std::size_t checkedBytes(std::int64_t width, std::int64_t height,
                                   std::int64_t bytesPerPixel) {
  if (!pixelCountAllowed(width, height) || bytesPerPixel <= 0 || bytesPerPixel > 16) return 0;
  const std::uint64_t bytes =
      static_cast<std::uint64_t>(width * height) * static_cast<std::uint64_t>(bytesPerPixel);
  return bytes <= SIZE_MAX ? static_cast<std::size_t>(bytes) : 0;
}

// Pictures drawn into pictures nest at most this deep when played back or
// written out; recording makes cycles impossible, this only bounds the stack.
inline constexpr int kMaxPictureNesting = 32;

}  // namespace platform::graphics
