// SPDX-License-Identifier: MIT
// The checked size of allocations a file can ask for.
#include "platform/graphics/limits.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

using platform::graphics::checkedBytes;
using platform::graphics::kMaxPixels;

TEST(CheckedBytes, CountsOnlySizesWithinThePixelLimit) {
  struct Case {
    std::int64_t width, height, bytesPerPixel;
    std::size_t bytes;
  };
  const Case cases[] = {
      {1, 1, 4, 4},
      {640, 480, 3, 921600},
      {kMaxPixels, 1, 4, static_cast<std::size_t>(kMaxPixels) * 4},
      {1 << 14, 1 << 14, 4, std::size_t{1} << 30},
      {0, 5, 4, 0},
      {5, -1, 4, 0},
      {kMaxPixels + 1, 1, 1, 0},
      {65535, 65535, 4, 0},          // what a 16-bit header can ask for
      {INT64_MAX, INT64_MAX, 4, 0},  // never wraps
      {4, 4, 0, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(checkedBytes(c.width, c.height, c.bytesPerPixel), c.bytes)
        << c.width << " x " << c.height << " x " << c.bytesPerPixel;
}

}  // namespace
