// SPDX-License-Identifier: MIT
// Version-2 bitmap data drawn into a recorded picture: the header's
// refusals, plain and coded rows, the palette, counting and the transform.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "filter/draw/pixel_budget.h"
#include "filter/draw/wpg2_bitmap.h"
#include "filter/wpg2/wpg2.h"
#include "tests/filter/draw/drawing_canvas.h"
#include "tests/support/loaded_picture.h"
#include "tests/support/pixels.h"

namespace {

using wpgtest::LoadedPicture;
using wpgtest::wpg2BitmapData;
using wpgtest::Bytes;

constexpr std::uint8_t kDrawing = glib::WPG2::kDrawingClass;
constexpr std::uint8_t kDepth1 = 1, kDepth8 = 4, kDepth24 = 8;
constexpr std::uint8_t kPlain = 0, kCoded = 1;

// A version-2 picture with the given records between start and end.
LoadedPicture picture(const std::vector<Bytes>& bitmapRecords, const Bytes& palette = {}) {
  wpgtest::Wpg2File f;
  f.start();
  if (!palette.empty()) f.record(kDrawing, glib::WPG2::kPalette, palette);
  for (const Bytes& r : bitmapRecords) f.record(kDrawing, glib::WPG2::kBitmapData, r);
  f.end();
  return LoadedPicture(f.bytes());
}

std::string imageAtOrigin(int w, int h) {
  const std::string size = std::to_string(w) + " " + std::to_string(h);
  return "drawImage image=bitmap(" + std::to_string(w) + "x" + std::to_string(h) +
         " e200b) src=[0 0 " + size + "] dest=[0 0 " + size + "] transform=[1 0 0 1 0 0]";
}

TEST(Wpg2Bitmap, PlainRowsTakeTheDefaultPalette) {
  LoadedPicture p = picture({wpg2BitmapData(4, 2, kDepth8, kPlain, {0, 1, 2, 3, 4, 5, 6, 7})});
  ASSERT_TRUE(p.ok);
  EXPECT_EQ(p.loader().bitmaps().count, 1);
  EXPECT_EQ(p.ops("drawImage"), std::vector<std::string>{imageAtOrigin(4, 2)});
  const auto px = p.render(4, 2, 0);
  ASSERT_EQ(px.size(), 8u);
  for (std::size_t i = 0; i < 8; ++i) EXPECT_EQ(px[i], glib::kWpg2DefaultPalette[i]) << i;
}

TEST(Wpg2Bitmap, TwentyFourBitPixelsAreOpaqueRgb) {
  struct Rows {
    const char* name;
    std::uint8_t compression;
    Bytes rows;
  };
  for (const Rows& r : {Rows{"plain", kPlain, {0x10, 0x20, 0x30, 0x10, 0x20, 0x30}},
                        Rows{"3-byte element run", kCoded, {0x7D, 0x03, 0x81, 0x10, 0x20, 0x30}}}) {
    SCOPED_TRACE(r.name);
    LoadedPicture p = picture({wpg2BitmapData(2, 1, kDepth24, r.compression, r.rows)});
    EXPECT_EQ(p.render(2, 1, 0), (std::vector<std::uint32_t>{0xFF102030, 0xFF102030}));
  }
}

TEST(Wpg2Bitmap, OneBitPixelsTakePaletteEntriesZeroAndOne) {
  // Palette record: first entry 0, two entries, red then blue (r g b transparency).
  const Bytes palette = {0, 0, 2, 0, 0xFF, 0, 0, 0, 0, 0, 0xFF, 0};
  LoadedPicture p = picture({wpg2BitmapData(3, 1, kDepth1, kPlain, {0x40})}, palette);
  EXPECT_EQ(p.render(3, 1, 0), (std::vector<std::uint32_t>{0xFFFF0000, 0xFF0000FF, 0xFFFF0000}));
}

TEST(Wpg2Bitmap, RefusedHeadersAreNeitherCountedNorDrawn) {
  struct Refusal {
    const char* name;
    Bytes record;
  };
  const std::vector<Refusal> cases = {
      {"depth code 5", wpg2BitmapData(1, 1, 5, kPlain, {0})},
      {"depth code 0", wpg2BitmapData(1, 1, 0, kPlain, {0})},
      {"compression 2", wpg2BitmapData(1, 1, kDepth8, 2, {0})},
      {"header cut short", {0x01, 0x00, 0x01, 0x00, kDepth8}},
  };
  for (const Refusal& r : cases) {
    SCOPED_TRACE(r.name);
    LoadedPicture p = picture({r.record});
    EXPECT_TRUE(p.ok);  // a broken bitmap never fails the load
    EXPECT_EQ(p.loader().bitmaps().count, 0);
    EXPECT_TRUE(p.ops("drawImage").empty());
  }
}

TEST(Wpg2Bitmap, CountedButAbsentWhenTheBlockOrTheRowsFail) {
  struct Broken {
    const char* name;
    Bytes record;
    int maxWidth, maxHeight;
  };
  const std::vector<Broken> cases = {
      {"0x7E as the very first code", wpg2BitmapData(3, 2, kDepth8, kCoded, {0x7E, 0x00, 0x01}), 3,
       2},
      {"width 0", wpg2BitmapData(0, 7, kDepth8, kPlain, {}), 0, 7},
      {"beyond the pixel limit", wpg2BitmapData(65535, 65535, kDepth8, kCoded, {0x7E}), 65535,
       65535},
  };
  for (const Broken& b : cases) {
    SCOPED_TRACE(b.name);
    LoadedPicture p = picture({b.record});
    EXPECT_TRUE(p.ok);
    EXPECT_EQ(p.loader().bitmaps().count, 1);
    EXPECT_EQ(p.loader().bitmaps().maxWidth, b.maxWidth);
    EXPECT_EQ(p.loader().bitmaps().maxHeight, b.maxHeight);
    EXPECT_TRUE(p.ops("drawImage").empty());
  }
}

TEST(Wpg2Bitmap, DrawsAtTheOriginAndPutsTheTransformBack) {
  drawtest::DrawingCanvas c(glib::kWpg2DefaultPalette);
  ASSERT_NE(c.graphics(), nullptr);
  const std::array<float, 6> before = c.worldTransform();
  ASSERT_NE(before, (std::array<float, 6>{1, 0, 0, 1, 0, 0}));  // the start record turns y over
  EXPECT_TRUE(glib::wpg2::drawBitmap(c.canvas(wpg2BitmapData(2, 2, kDepth8, kCoded, {0x83, 0x0D})),
                                     nullptr));
  EXPECT_EQ(c.worldTransform(), before);
  EXPECT_EQ(c.picture().ops("drawImage"), std::vector<std::string>{imageAtOrigin(2, 2)});
}

// A bitmap record (27): object flags with a translation by (dx, dy), then
// two corners.
Bytes bitmapRecord(std::int32_t dx, std::int32_t dy, std::int16_t x1, std::int16_t y1,
                   std::int16_t x2, std::int16_t y2) {
  Bytes b;
  wpgtest::u16(b, glib::WPG2::kFlagTranslation);
  wpgtest::u16(b, 0);
  wpgtest::i32(b, dx);
  wpgtest::u16(b, 0);
  wpgtest::i32(b, dy);
  for (std::int16_t v : {x1, y1, x2, y2}) wpgtest::i16(b, v);
  return b;
}

TEST(Wpg2Bitmap, BitmapDataFillsTheBoxOfTheBitmapRecordBeforeIt) {
  // Red, green on the first row; blue, white on the second. The box is
  // (100, 200)-(500, 400) moved by (50, 25); the start record's top is 1200.
  const Bytes rows = {0xFF, 0, 0, 0, 0xFF, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF};
  struct Corners {
    const char* name;
    std::int16_t x1, y1, x2, y2;
  };
  for (const Corners& c : {Corners{"lower left first", 100, 200, 500, 400},
                           Corners{"upper right first", 500, 400, 100, 200}}) {
    SCOPED_TRACE(c.name);
    wpgtest::Wpg2File f;
    f.start();
    f.record(kDrawing, glib::WPG2::kBitmap, bitmapRecord(50, 25, c.x1, c.y1, c.x2, c.y2), 1);
    f.record(kDrawing, glib::WPG2::kBitmapData, wpg2BitmapData(2, 2, kDepth24, kPlain, rows));
    f.end();
    LoadedPicture p(f.bytes());
    ASSERT_TRUE(p.ok);
    EXPECT_EQ(p.loader().bitmaps().count, 1);
    // Top-left corner (150, 425) in file units, 400 wide, 200 high downwards.
    EXPECT_EQ(p.ops("drawImage"),
              std::vector<std::string>{
                  "drawImage image=bitmap(2x2 e200b) src=[0 0 2 2] dest=[150 425 400 "
                  "-200] transform=[1 0 0 -1 0 1200]"});
    EXPECT_EQ(p.header(), "metafile bounds=[150 775 400 200] dpi=96x96 ops=1");
    // Upright and unmirrored: the first row at the top, its first pixel on the left.
    EXPECT_EQ(p.render(2, 2, 0),
              (std::vector<std::uint32_t>{0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF}));
  }
}

TEST(Wpg2Bitmap, PictureBudgetRefusesTheBitmapThatWouldPassIt) {
  // Two halves of the budget; their rows fail at once, so the blocks are
  // mapped and never written. The third is counted and refused.
  const std::uint16_t w = 16384,
                      h = static_cast<std::uint16_t>(glib::kPicturePixelBudget / 2 / 16384);
  LoadedPicture p = picture({wpg2BitmapData(w, h, kDepth8, kCoded, {0x7E}),
                             wpg2BitmapData(w, h, kDepth8, kCoded, {0x7E}),
                             wpg2BitmapData(1, 1, kDepth8, kPlain, {0x05})});
  EXPECT_TRUE(p.ok);
  EXPECT_EQ(p.loader().bitmaps().count, 3);
  EXPECT_TRUE(p.ops("drawImage").empty());

  // A picture of its own has a budget of its own.
  LoadedPicture q = picture({wpg2BitmapData(1, 1, kDepth8, kPlain, {0x05})});
  EXPECT_EQ(q.ops("drawImage").size(), 1u);
}

}  // namespace
