// SPDX-License-Identifier: MIT
// Inputs the fuzzers found, reduced to the records that matter and loaded
// the way a host loads them: the result code, the layers appended and what
// the picture still draws.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "filter/draw/pixel_budget.h"
#include "tests/support/loaded_picture.h"
#include "tests/support/wpg_builder.h"

namespace {

using Loaded = wpgtest::ExportedPicture;
constexpr auto load = wpgtest::loadExported;
using wpgtest::Bytes;

constexpr std::uint8_t kDrawingClass = 4;
constexpr std::uint8_t kBitmapData = 14;
constexpr std::uint8_t kRectangle = 24;
constexpr std::uint8_t kDepth8 = 4, kDepth24 = 8;
constexpr std::uint8_t kPlain = 0, kCoded = 1;
// A coded row that fails at once (an exclusive or before any row), so a
// bitmap claims its pixels and maps its block without writing a pixel.
const Bytes kFailingRows = {0x7E};

Bytes filledRectangle() {
  Bytes b = wpgtest::le({0x00, 0x20});  // attribute flags: filled
  for (std::int16_t v : {10, 10, 40, 40}) wpgtest::i16(b, v);
  return b;
}

Bytes version2(const std::vector<Bytes>& bitmaps) {
  wpgtest::Wpg2File f;
  f.start();
  f.record(kDrawingClass, kRectangle, filledRectangle());
  for (const Bytes& b : bitmaps) f.record(kDrawingClass, kBitmapData, b);
  f.end();
  return f.bytes();
}

// The first finding: a 296-byte picture whose bitmap data record asked for
// 65528 x 2302 pixels of 24 bits with two bytes of rows. Every row was
// expanded, snapshot and copied into the recording: 150 million pixels, 9 s
// under the sanitizers. Beyond the picture budget, the bitmap is counted and
// left out, and the rest of the picture loads as before.
TEST(RegressionBitmapBudget, TinyFileWithAHugeBitmapDrawsTheRestOfThePicture) {
  const Loaded got =
      load(version2({wpgtest::wpg2BitmapData(65528, 2302, kDepth24, kPlain, {0x87, 0x10})}));
  EXPECT_EQ(got.result, glib::RCOK);
  ASSERT_EQ(got.layers, 1u);
  EXPECT_EQ(got.kinds(), std::vector<std::string>{"fillPath"});
}

TEST(RegressionBitmapBudget, BitmapsOfOnePictureShareTheBudgetUpToItsLastPixel) {
  // The budget is 8192 x 8192 pixels; a 1 x 1 bitmap after the first shows
  // whether the first used it up.
  static_assert(glib::kPicturePixelBudget == 8192 * 8192);
  const std::string oneByOne =
      "drawImage image=bitmap(1x1 e200b) src=[0 0 1 1] dest=[0 0 1 1] transform=[1 0 0 1 0 0]";
  struct Case {
    const char* name;
    std::uint16_t width, height;
    bool oneByOneDrawn;
  };
  const Case cases[] = {
      {"the whole budget", 8192, 8192, false},
      {"a row short of it", 8192, 8191, true},
      {"a column beyond it, refused before it claims", 8193, 8192, true},
      {"beyond the platform's limit", 65535, 65535, true},
  };
  for (const Case& c : cases) {
    const Loaded got =
        load(version2({wpgtest::wpg2BitmapData(c.width, c.height, kDepth8, kCoded, kFailingRows),
                       wpgtest::wpg2BitmapData(1, 1, kDepth8, kPlain, {0x05})}));
    EXPECT_EQ(got.result, glib::RCOK) << c.name;
    EXPECT_EQ(got.ops("drawImage"),
              c.oneByOneDrawn ? std::vector<std::string>{oneByOne} : std::vector<std::string>{})
        << c.name;
  }
}

}  // namespace
