// SPDX-License-Identifier: MIT
// Which pixels of a bitmap a writer takes for a drawing of it.
#include "platform/document/bitmap_part.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

namespace {

using namespace platform::graphics;
using document::bitmapPart;

BitmapSnapshot bitmapOf(int width, int height) {
  BitmapSnapshot b;
  b.width = width;
  b.height = height;
  b.pixels = BitmapPixels(std::make_unique<std::uint32_t[]>(
      static_cast<std::size_t>(width) * static_cast<std::size_t>(height)));
  return b;
}

struct Case {
  const char* what;
  GpRectF src;
  bool shows;
  int x, y, width, height;
  bool clip;
};

TEST(BitmapPart, TakesAWholePixelPartAloneAndClipsAnyOther) {
  const BitmapSnapshot bitmap = bitmapOf(10, 8);
  const Case cases[] = {
      {"the whole bitmap", {0, 0, 10, 8}, true, 0, 0, 10, 8, false},
      {"a whole-pixel part", {2, 3, 4, 2}, true, 2, 3, 4, 2, false},
      {"a mirrored whole-pixel part", {6, 5, -4, -2}, true, 2, 3, 4, 2, false},
      {"a part of fractional pixels", {0.5f, 0, 4, 8}, true, 0, 0, 10, 8, true},
      {"a source beyond the bitmap", {-2, -2, 14, 12}, true, 0, 0, 10, 8, false},
      {"a source overlapping one edge", {5, 0, 10, 8}, true, 5, 0, 5, 8, false},
      {"a source outside it", {20, 0, 5, 5}, false, 0, 0, 0, 0, false},
      {"an empty source", {0, 0, 0, 8}, false, 0, 0, 0, 0, false},
  };
  for (const Case& c : cases) {
    const auto part = bitmapPart(bitmap, c.src, GpRectF{0, 0, 100, 80}, Affine{});
    ASSERT_EQ(part.has_value(), c.shows) << c.what;
    if (!part) continue;
    EXPECT_EQ(part->x, c.x) << c.what;
    EXPECT_EQ(part->y, c.y) << c.what;
    EXPECT_EQ(part->width, c.width) << c.what;
    EXPECT_EQ(part->height, c.height) << c.what;
    EXPECT_EQ(part->clip, c.clip) << c.what;
  }
}

TEST(BitmapPart, MapsTheSourceOntoTheDestinationUnderTheTransform) {
  const BitmapSnapshot bitmap = bitmapOf(10, 8);
  const Affine toDevice{2, 0, 0, 2, 1, 1};
  const auto part = bitmapPart(bitmap, GpRectF{2, 0, 4, 8}, GpRectF{10, 10, 8, 16}, toDevice);
  ASSERT_TRUE(part);
  double x, y;
  part->toDevice.apply(2, 0, x, y);  // the source's corner onto the destination's
  EXPECT_DOUBLE_EQ(x, 21);
  EXPECT_DOUBLE_EQ(y, 21);
  part->toDevice.apply(6, 8, x, y);
  EXPECT_DOUBLE_EQ(x, 37);
  EXPECT_DOUBLE_EQ(y, 53);
}

TEST(BitmapPart, NothingShowsOfAnUnusableBitmapOrAFlatMapping) {
  const BitmapSnapshot bitmap = bitmapOf(10, 8);
  BitmapSnapshot none;
  EXPECT_FALSE(bitmapPart(none, GpRectF{0, 0, 1, 1}, GpRectF{0, 0, 1, 1}, Affine{}));
  EXPECT_FALSE(bitmapPart(bitmap, GpRectF{0, 0, 10, 8}, GpRectF{0, 0, 0, 8}, Affine{}));
  EXPECT_FALSE(bitmapPart(bitmap, GpRectF{0, 0, 10, 8}, GpRectF{0, 0, 10, 8},
                          Affine{1, 0, 1, 0, 0, 0}));
}

}  // namespace
