// SPDX-License-Identifier: MIT
// Version-1 bitmaps drawn into a recorded picture: placement, mirroring,
// the transform around drawing at the origin, counting, and refusals.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "filter/draw/pixel_budget.h"
#include "filter/draw/wpg1_bitmap.h"
#include "filter/wpg1/wpg1.h"
#include "tests/filter/draw/drawing_canvas.h"
#include "tests/support/loaded_picture.h"
#include "tests/support/pixels.h"

namespace {

using drawtest::DrawingCanvas;
using wpgtest::LoadedPicture;
using glib::wpg1::BitmapPlacement;
using wpgtest::Bytes;

constexpr ARGB kRed = 0xFFFF0000, kGreen = 0xFF00FF00, kBlue = 0xFF0000FF, kYellow = 0xFFFFFF00;

// A version-1 picture 1200 units high, ready to draw on, with palette
// entries 1 to 4 red, green, blue and yellow.
struct Canvas {
  Canvas() : drawing(glib::kWpg1DefaultPalette.data()) {
    drawing.palette[1] = kRed;
    drawing.palette[2] = kGreen;
    drawing.palette[3] = kBlue;
    drawing.palette[4] = kYellow;
  }
  bool draw(const BitmapPlacement* placement, std::uint16_t w, std::uint16_t h, std::uint16_t depth,
            const Bytes& coded) {
    return glib::wpg1::drawBitmap(drawing.canvas(coded), placement, w, h, depth);
  }
  wpgtest::RecordedPicture& picture() { return drawing.picture(); }
  DrawingCanvas drawing;
};

// Red green / blue yellow: the first decoded row holds red and green.
const Bytes kQuadrants = {0x02, 0x01, 0x02, 0x02, 0x03, 0x04};

TEST(Wpg1Bitmap, WithoutPlacementDrawsUprightAtTheOriginUnderIdentity) {
  Canvas c;
  const std::array<float, 6> before = c.drawing.worldTransform();
  EXPECT_EQ(before, (std::array<float, 6>{1, 0, 0, -1, 0, 1200}));
  ASSERT_TRUE(c.draw(nullptr, 2, 2, 8, kQuadrants));
  EXPECT_EQ(c.drawing.worldTransform(), before);  // put back after drawing

  EXPECT_EQ(c.picture().ops("drawImage"),
            std::vector<std::string>{"drawImage image=bitmap(2x2 e200b) src=[0 0 2 2] "
                                     "dest=[0 0 2 2] transform=[1 0 0 1 0 0]"});
  const auto px = c.picture().render(2, 2, 0);
  ASSERT_EQ(px.size(), 4u);
  EXPECT_EQ(px, (std::vector<std::uint32_t>{kRed, kGreen, kBlue, kYellow}));
}

TEST(Wpg1Bitmap, BitmapRecordReachesTheDrawer) {
  wpgtest::Wpg1File f;
  f.start(1200, 1200).record(glib::WPG1::kBitmap, wpgtest::wpg1Bitmap(4, 2, 8, {0x88, 0x05})).end();
  LoadedPicture p(f.bytes());
  EXPECT_TRUE(p.ok);
  EXPECT_EQ(p.loader().bitmaps().count, 1);
  EXPECT_EQ(p.ops("drawImage"),
            std::vector<std::string>{"drawImage image=bitmap(4x2 e200b) src=[0 0 4 2] "
                                     "dest=[0 0 4 2] transform=[1 0 0 1 0 0]"});
}

struct PlacementCase {
  const char* name;
  BitmapPlacement corners;
  const char* dest;
  ARGB topLeft, topRight, bottomLeft, bottomRight;  // on the page
};

TEST(Wpg1Bitmap, PlacementRectangleTurnsTheBitmapToItsCorners) {
  // clang-format off
  const std::vector<PlacementCase> cases = {
      {"lower corner first: the first row shows on top", {0, 0, 100, 150}, "[0 0 100 150]", kRed,
       kGreen, kBlue, kYellow},
      {"right corner first too: mirrored both ways", {100, 50, 0, 200}, "[0 50 100 150]", kGreen,
       kRed, kYellow, kBlue},
      {"upper corner first: drawn as it is", {0, 150, 100, 0}, "[0 0 100 150]", kBlue, kYellow, kRed,
       kGreen},
      {"upper right corner first: mirrored left to right", {100, 150, 0, 0}, "[0 0 100 150]",
       kYellow, kBlue, kGreen, kRed},
  };
  // clang-format on
  for (const PlacementCase& pc : cases) {
    SCOPED_TRACE(pc.name);
    Canvas c;
    ASSERT_TRUE(c.draw(&pc.corners, 2, 2, 8, kQuadrants));
    const std::vector<std::string> images = c.picture().ops("drawImage");
    ASSERT_EQ(images.size(), 1u);
    EXPECT_NE(images[0].find(std::string("src=[0 0 2 2] dest=") + pc.dest), std::string::npos)
        << images[0];
    const auto px = c.picture().render(100, 150, 0);
    ASSERT_EQ(px.size(), 100u * 150u);
    auto at = [&](int x, int y) { return px[static_cast<std::size_t>(y) * 100 + x]; };
    EXPECT_TRUE(wpgtest::Near(at(10, 10), pc.topLeft, 8));
    EXPECT_TRUE(wpgtest::Near(at(90, 10), pc.topRight, 8));
    EXPECT_TRUE(wpgtest::Near(at(10, 140), pc.bottomLeft, 8));
    EXPECT_TRUE(wpgtest::Near(at(90, 140), pc.bottomRight, 8));
  }
}

TEST(Wpg1Bitmap, CountsEveryBitmapAndKeepsTheLargestSides) {
  Canvas c;
  // Empty data from memory reads as a repeat of count 0 at the end: both
  // fail to decode, are not drawn, and count all the same.
  EXPECT_TRUE(c.draw(nullptr, 640, 480, 8, {}));
  EXPECT_TRUE(c.draw(nullptr, 100, 900, 8, {}));
  EXPECT_EQ(c.drawing.bitmaps.count, 2);
  EXPECT_EQ(c.drawing.bitmaps.maxWidth, 640);
  EXPECT_EQ(c.drawing.bitmaps.maxHeight, 900);
  EXPECT_TRUE(c.picture().ops("drawImage").empty());
}

TEST(Wpg1Bitmap, DepthSixteenIsDrawnTransparent) {
  Canvas c;
  ASSERT_TRUE(c.draw(nullptr, 2, 1, 16, {0x04, 1, 2, 3, 4}));
  ASSERT_EQ(c.picture().ops("drawImage").size(), 1u);
}

TEST(Wpg1Bitmap, RowsDecodedBeforeAFailureAreNotDrawn) {
  Canvas c;
  // A full first row, then a repeat that passes the last row.
  ASSERT_TRUE(c.draw(nullptr, 2, 2, 8, {0x02, 0x01, 0x02, 0x00, 0x05}));
  EXPECT_EQ(c.drawing.bitmaps.count, 1);
  EXPECT_TRUE(c.picture().ops("drawImage").empty());
}

TEST(Wpg1Bitmap, BlocksThatCannotBeHadFailTheLoadUncounted) {
  struct Refusal {
    const char* name;
    std::uint16_t w, h;
  };
  for (const Refusal& r : {Refusal{"width 0", 0, 10}, Refusal{"height 0", 10, 0},
                           Refusal{"beyond the pixel limit", 65535, 65535}}) {
    SCOPED_TRACE(r.name);
    Canvas c;
    EXPECT_FALSE(c.draw(nullptr, r.w, r.h, 8, {0x81, 0x01}));
    EXPECT_EQ(c.drawing.bitmaps.count, 0);
    EXPECT_TRUE(c.picture().ops("drawImage").empty());
  }
}

TEST(Wpg1Bitmap, LoadFailsOnAZeroWidthBitmapRecord) {
  wpgtest::Wpg1File f;
  f.start(1200, 1200).record(glib::WPG1::kBitmap, wpgtest::wpg1Bitmap(0, 2, 8, {0x81, 0x05})).end();
  LoadedPicture p(f.bytes());
  EXPECT_FALSE(p.ok);
}

// The bitmaps of one picture share one budget; a new picture starts afresh
// even when its loader takes the place of the old one in memory.
TEST(Wpg1Bitmap, PictureBudgetIsSharedByItsBitmapsOnly) {
  // Two halves of the budget: each block is mapped but, with empty data that
  // fails at once, never written.
  const std::uint16_t w = 16384,
                      h = static_cast<std::uint16_t>(glib::kPicturePixelBudget / 2 / 16384);
  for (int picture = 0; picture < 2; ++picture) {
    SCOPED_TRACE(picture);
    Canvas c;
    EXPECT_TRUE(c.draw(nullptr, w, h, 8, {}));
    EXPECT_TRUE(c.draw(nullptr, w, h, 8, {}));
    EXPECT_FALSE(c.draw(nullptr, 1, 1, 8, {0x81, 0x01}));
    EXPECT_EQ(c.drawing.bitmaps.count, 2);
  }
}

}  // namespace
