// SPDX-License-Identifier: MIT
// The two version-1 bitmap records: their fields reach the drawer, and they
// stay out of compound polygons and the pending attributes.
#include <gtest/gtest.h>

#include "tests/filter/wpg1/wpg1_fixture.h"

namespace wpg1test {
namespace {

// A 2 x 2 depth-8 bitmap of palette entry 5: one run of four bytes.
const Bytes kPixels{0x84, 0x05};

Bytes placed(int x1, int y1, int x2, int y2) {
  return cat({words({0, x1, y1, x2, y2, 2, 2, 8, 0, 0}), kPixels});
}

TEST(Wpg1Bitmaps, PlaceType2BitmapsInTheirRectangle) {
  Picture p(400, 400);
  p.rec(W::kBitmapType2, placed(100, 50, 0, 200));
  // One row of 640: five runs of 127 and one of 5.
  p.rec(W::kBitmapType2, cat({words({0, 10, 10, 30, 20, 640, 1, 8, 0, 0}),
                              Bytes{0xFF, 7, 0xFF, 7, 0xFF, 7, 0xFF, 7, 0xFF, 7, 0x85, 7}}));
  Loaded run(p.bytes());
  ASSERT_TRUE(run.ok);
  const auto images = run.ops("drawImage");
  ASSERT_GE(images.size(), 1u) << run.dump();
  EXPECT_TRUE(hasAll(images[0], {"dest=[0 50 100 150]", "transform=[1 0 0 -1 0 400]"}))
      << images[0];
  EXPECT_EQ(run.wpg1().bitmaps().count, 2);
  EXPECT_EQ(run.wpg1().bitmaps().maxWidth, 640);
  EXPECT_EQ(run.wpg1().bitmaps().maxHeight, 2);
}

TEST(Wpg1Bitmaps, DrawPlainBitmapsAtTheOriginUnderTheIdentity) {
  Picture p(400, 400);
  p.line(1, 1, 1);
  p.rec(W::kBitmap, cat({words({2, 2, 8, 0, 0}), kPixels}));
  p.rec(W::kLine, words({1, 1, 9, 9}));
  Loaded run(p.bytes());
  ASSERT_TRUE(run.ok);
  ASSERT_EQ(run.ops().size(), 2u) << run.dump();
  EXPECT_TRUE(hasAll(run.ops()[0], {"drawImage", "dest=[0 0 2 2]", "transform=[1 0 0 1 0 0]"}))
      << run.ops()[0];
  EXPECT_TRUE(hasAll(run.ops()[1], {"drawLine", "transform=[1 0 0 -1 0 400]"})) << run.ops()[1];
}

TEST(Wpg1Bitmaps, AreNeitherCollectedNorClearThePendingAttributes) {
  const Bytes bitmap = placed(0, 0, 10, 10);
  const Bytes square = pointList({{0, 0}, {50, 0}, {50, 50}, {0, 50}});
  Picture p;
  p.compound(Picture::recordSize(bitmap) + Picture::recordSize(Bytes(2)) +
             Picture::recordSize(square));
  p.rec(W::kBitmapType2, bitmap);
  p.fill(1, 2);  // still the compound's: the bitmap left the flag set
  p.rec(W::kPolygon, square);
  Loaded run(p.bytes());
  ASSERT_TRUE(run.ok);
  ASSERT_EQ(run.ops().size(), 3u) << run.dump();
  EXPECT_EQ(run.ops()[0].rfind("drawImage", 0), 0u) << run.ops()[0];
  EXPECT_TRUE(hasAll(run.ops()[1], {"fillPath brush=solid(#ff00aa00)"})) << run.ops()[1];
}

}  // namespace
}  // namespace wpg1test
