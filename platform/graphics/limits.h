// Size limits of the graphics platform.
#pragma once

#include <cstdint>

namespace platform::graphics {

// The largest bitmap, and the largest raster playback target, in pixels.
// 2^28 pixels of 32 bits are 1 GiB: as much as a 32-bit process can hope to
// map in one block, and small enough that the byte count and every row offset
// fit in a signed 32-bit integer, which cairo and pixman use for strides.
inline constexpr std::int64_t kMaxPixels = std::int64_t{1} << 28;

// True when a width x height raster is within kMaxPixels (both positive).
constexpr bool pixelCountAllowed(std::int64_t width, std::int64_t height) {
  return width > 0 && height > 0 && width <= kMaxPixels && height <= kMaxPixels &&
         width * height <= kMaxPixels;
}

}  // namespace platform::graphics
