// SPDX-License-Identifier: MIT
// String drawing: recorded as laid-out glyphs with brush and transform,
// measured into the picture's bounds, and filled at playback.
#include <string>

#include "platform/graphics/dump.h"
#include "tests/platform/graphics/picture_helpers.h"

namespace {

using namespace gfxtest;

struct TextFixture : ::testing::Test {
  TextFixture() {
    GpFontFamily* f = nullptr;
    EXPECT_EQ(GdipGetGenericFontFamilySansSerif(&f), Ok);
    family.reset(f);
    GpFont* raw = nullptr;
    EXPECT_EQ(GdipCreateFont(family.get(), 40, FontStyleRegular, UnitPixel, &raw), Ok);
    font.reset(raw);
  }
  FontFamily family;
  Font font;
  const WCHAR16 text[3] = {'H', 'H', 0};
};

TEST_F(TextFixture, StringIsRecordedMeasuredAndFilled) {
  Recording rec;
  Brush black = makeSolid(kBlack);
  const GpRectF at{10, 10, 0, 0};
  ASSERT_EQ(GdipDrawString(rec.g(), text, -1, font.get(), &at, nullptr, black.get()), Ok);
  GpImage* image = rec.finish();
  std::string dump = dumpMetafile(image);
  EXPECT_NE(dump.find("\ndrawString text=\"HH\" family=\""), std::string::npos) << dump;
  EXPECT_NE(dump.find("brush=solid(#ff000000) transform=[1 0 0 1 0 0]"), std::string::npos) << dump;

  // The bounds are the ink: two capital H of a 40-pixel font, below and
  // right of the anchor.
  GpRectF b{};
  Unit u{};
  ASSERT_EQ(GdipGetImageBounds(image, &b, &u), Ok);
  EXPECT_GE(b.X, 10);
  EXPECT_GT(b.Y, 10);
  EXPECT_GT(b.Width, 30);
  EXPECT_LT(b.Width, 80);
  EXPECT_GT(b.Height, 20);
  EXPECT_LT(b.Height, 40);

  // The left stem of the first H fills the left edge of the picture.
  const int w = static_cast<int>(b.Width), h = static_cast<int>(b.Height);
  Raster r = render(image, w, h);
  EXPECT_TRUE(PixelNear(r, 1, h / 2, kBlack, 60));
  int dark = 0;
  for (std::uint32_t p : r.pixels) dark += (p & 0xff) < 0x80;
  EXPECT_GT(dark, w * h / 5);
  EXPECT_LT(dark, w * h * 4 / 5);
}

// A layout rectangle clips what falls outside it; an empty one clips nothing.
TEST_F(TextFixture, LayoutRectangleClips) {
  Brush black = makeSolid(kBlack);
  auto darkBelow = [&](const GpRectF& at) {
    Recording rec(200, 60);
    EXPECT_EQ(GdipDrawString(rec.g(), text, 2, font.get(), &at, nullptr, black.get()), Ok);
    Raster r = render(rec.finish(), 200, 60);
    int dark = 0;
    for (int y = 22; y < 60; ++y)
      for (int x = 0; x < 200; ++x) dark += (r.at(x, y) & 0xff) < 0x80;
    return dark;
  };
  EXPECT_GT(darkBelow({0, 0, 0, 0}), 50);
  EXPECT_EQ(darkBelow({0, 0, 200, 20}), 0);
}

// Text edges follow the text rendering hint, whatever the smoothing mode.
TEST_F(TextFixture, RenderingHintDecidesAntialiasing) {
  Brush black = makeSolid(kBlack);
  const GpRectF at{0, 0, 0, 0};
  auto greys = [&](TextRenderingHint hint) {
    Recording rec(120, 60);
    GdipSetSmoothingMode(rec.g(), SmoothingModeNone);
    EXPECT_EQ(GdipSetTextRenderingHint(rec.g(), hint), Ok);
    GdipDrawString(rec.g(), text, 2, font.get(), &at, nullptr, black.get());
    Raster r = render(rec.finish(), 120, 60);
    int n = 0;
    for (std::uint32_t p : r.pixels) n += (p & 0xff) > 0x10 && (p & 0xff) < 0xf0;
    return n;
  };
  EXPECT_EQ(greys(TextRenderingHintSingleBitPerPixel), 0);
  EXPECT_GT(greys(TextRenderingHintAntiAlias), 0);
}

TEST_F(TextFixture, WorldTransformScalesTheRun) {
  Brush black = makeSolid(kBlack);
  const GpRectF at{0, 0, 0, 0};
  auto widthAt = [&](REAL scale) {
    Recording rec;
    Matrix m = makeMatrix(scale, 0, 0, scale, 0, 0);
    GdipSetWorldTransform(rec.g(), m.get());
    EXPECT_EQ(GdipDrawString(rec.g(), text, 2, font.get(), &at, nullptr, black.get()), Ok);
    GpRectF b{};
    Unit u{};
    GdipGetImageBounds(rec.finish(), &b, &u);
    return b.Width;
  };
  EXPECT_NEAR(widthAt(3), 3 * widthAt(1), 4);
}

TEST_F(TextFixture, RefusesMissingArguments) {
  Recording rec;
  Brush black = makeSolid(kBlack);
  const GpRectF at{0, 0, 0, 0};
  EXPECT_EQ(GdipDrawString(rec.g(), nullptr, 1, font.get(), &at, nullptr, black.get()),
            InvalidParameter);
  EXPECT_EQ(GdipDrawString(rec.g(), text, 2, nullptr, &at, nullptr, black.get()), InvalidParameter);
  EXPECT_EQ(GdipDrawString(rec.g(), text, 2, font.get(), nullptr, nullptr, black.get()),
            InvalidParameter);
  EXPECT_EQ(GdipDrawString(rec.g(), text, 2, font.get(), &at, nullptr, nullptr), InvalidParameter);
  // An empty string draws nothing and succeeds.
  EXPECT_EQ(GdipDrawString(rec.g(), text, 0, font.get(), &at, nullptr, black.get()), Ok);
  EXPECT_EQ(dumpMetafile(rec.finish()).find("drawString"), std::string::npos);
}

}  // namespace
