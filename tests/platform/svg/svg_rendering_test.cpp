// SPDX-License-Identifier: MIT
// The SVG output shows what the raster output shows: each picture, one per
// kind of operation and paint, is written as SVG, drawn by rsvg-convert at
// the raster's size and compared with playback's own raster.
#include <array>
#include <cmath>
#include <functional>
#include <vector>

#include "tests/platform/svg/compared_pictures.h"
#include "tests/platform/svg/svg_support.h"

namespace {

using namespace gfxtest;

constexpr int kWidth = 200, kHeight = 150;

Brush makeLinear(GpRect rect, ARGB a, ARGB b, LinearGradientMode mode, WrapMode wrap) {
  GpLineGradient* brush = nullptr;
  EXPECT_EQ(GdipCreateLineBrushFromRectI(&rect, a, b, mode, wrap, &brush), Ok);
  return Brush(asBrush(brush));
}

// A star of n points around (cx, cy).
std::vector<GpPointF> star(int n, float cx, float cy, float outer, float inner) {
  std::vector<GpPointF> points;
  for (int i = 0; i < 2 * n; ++i) {
    const double angle = 3.14159265358979 * i / n;
    const float r = i % 2 == 0 ? outer : inner;
    points.push_back(
        {static_cast<REAL>(cx + r * std::cos(angle)), static_cast<REAL>(cy + r * std::sin(angle))});
  }
  return points;
}

void drawHatches(GpGraphics* g) {
  const HatchStyle styles[] = {HatchStyleHorizontal, HatchStyleDiagonalCross, HatchStyle50Percent,
                               HatchStyleHorizontalBrick};
  for (int i = 0; i < 4; ++i) {
    Brush b = makeHatch(styles[i], 0xff203080, i == 2 ? 0x00000000 : 0xfff0e0a0);
    GdipFillRectangle(g, b.get(), 10.5f + 45 * i, 10, 40, 60);
    GdipFillRectangle(g, b.get(), 12 + 45 * i, 80, 37, 55);
  }
}

void drawLinearGradients(GpGraphics* g) {
  const LinearGradientMode modes[] = {LinearGradientModeHorizontal, LinearGradientModeVertical,
                                      LinearGradientModeForwardDiagonal,
                                      LinearGradientModeBackwardDiagonal};
  const WrapMode wraps[] = {WrapModeTile, WrapModeClamp, WrapModeTileFlipXY};
  for (int i = 0; i < 4; ++i) {
    for (int k = 0; k < 3; ++k) {
      const int x = 5 + 48 * i, y = 5 + 48 * k;
      Brush b = makeLinear({x + 5, y + 5, 20, 20}, 0xffff0000, 0x800000ff, modes[i], wraps[k]);
      GdipFillRectangle(g, b.get(), x, y, 44, 44);
    }
  }
}

// Angles over rectangles wider than tall, plain (taken in the rectangle)
// and scalable (in the rectangle stretched to a square), under a turned and
// stretched world transform too.
void drawAngledLinearGradients(GpGraphics* g) {
  const REAL angles[] = {30, 135, 230, 300};
  for (int i = 0; i < 4; ++i) {
    for (BOOL scalable : {0, 1}) {
      const GpRect rect{8 + 48 * i, 8 + 36 * scalable, 40, 24};
      GpLineGradient* raw = nullptr;
      ASSERT_EQ(GdipCreateLineBrushFromRectWithAngleI(&rect, 0xffff0000, 0xff0000ff, angles[i],
                                                      scalable, WrapModeTile, &raw),
                Ok);
      Brush b(asBrush(raw));
      GdipFillRectangle(g, b.get(), rect.X - 4, rect.Y - 4, 48, 32);
    }
  }
  GpMatrix* turn = nullptr;
  ASSERT_EQ(GdipCreateMatrix2(1.2f, 0.4f, -0.3f, 0.9f, 60, 80, &turn), Ok);
  GdipSetWorldTransform(g, turn);
  GdipDeleteMatrix(turn);
  const GpRect rect{0, 0, 70, 40};
  GpLineGradient* raw = nullptr;
  ASSERT_EQ(GdipCreateLineBrushFromRectWithAngleI(&rect, 0xff20a040, 0xfff0e000, 60, 0,
                                                  WrapModeTile, &raw),
            Ok);
  Brush b(asBrush(raw));
  GdipFillRectangle(g, b.get(), 0, 0, 70, 40);
}

void drawPathGradients(GpGraphics* g) {
  const ARGB centres[] = {0xffffffff, 0xffffc000};
  for (int i = 0; i < 2; ++i) {
    Path p = makePath();
    const auto points = star(8, 50 + 100 * i, 75, 45, 25);
    GdipAddPathPolygon(p.get(), points.data(), static_cast<INT>(points.size()));
    GpPathGradient* raw = nullptr;
    ASSERT_EQ(GdipCreatePathGradientFromPath(p.get(), &raw), Ok);
    Brush b(asBrush(raw));
    GdipSetPathGradientCenterColor(raw, centres[i]);
    // One colour all round on the first; on the second each point its own,
    // so edges run between colours.
    std::vector<ARGB> surround = {0xff0040c0};
    if (i == 1)
      for (std::size_t k = 1; k < points.size(); ++k)
        surround.push_back(k % 2 ? 0xffc00000 : 0xff00a000);
    INT count = static_cast<INT>(surround.size());
    GdipSetPathGradientSurroundColorsWithCount(raw, surround.data(), &count);
    GdipFillPath(g, b.get(), p.get());
  }
}

// Dashes along long lines under a world transform that stretches y a
// little more than x: each dash must end where playback ends it, not drift
// by the difference of the two scales.
void drawStretchedDashes(GpGraphics* g) {
  GpMatrix* stretch = nullptr;
  ASSERT_EQ(GdipCreateMatrix2(1, 0, 0, 1.006f, 0, 0, &stretch), Ok);
  GdipSetWorldTransform(g, stretch);
  GdipDeleteMatrix(stretch);
  for (int i = 0; i < 4; ++i) {
    Pen pen = makePen(0xff000000, 3 + i);
    GdipSetPenDashStyle(pen.get(), i % 2 ? DashStyleDash : DashStyleDashDot);
    const float y = 20 + 30 * i;
    GdipDrawLine(g, pen.get(), 2, y, 198, y);
  }
}

void drawPens(GpGraphics* g) {
  struct Case {
    DashStyle dash;
    LineCap cap;
    LineJoin join;
    float width;
  };
  const Case cases[] = {
      {DashStyleSolid, LineCapFlat, LineJoinMiter, 6},
      {DashStyleDash, LineCapFlat, LineJoinBevel, 4},
      {DashStyleDot, LineCapRound, LineJoinRound, 4},
      {DashStyleDashDot, LineCapSquare, LineJoinMiter, 3},
      {DashStyleSolid, LineCapRound, LineJoinRound, 10},
      {DashStyleSolid, LineCapSquare, LineJoinBevel, 10},
  };
  for (int i = 0; i < 6; ++i) {
    Pen pen = makePen(i % 2 ? 0xff802020 : 0xc0206020, cases[i].width);
    GdipSetPenDashStyle(pen.get(), cases[i].dash);
    GdipSetPenLineCap197819(pen.get(), cases[i].cap, cases[i].cap,
                            cases[i].cap == LineCapRound ? DashCapRound : DashCapFlat);
    GdipSetPenLineJoin(pen.get(), cases[i].join);
    const float y = 15 + 22 * i;
    const GpPointF zigzag[] = {{15, y}, {60, y + 12}, {105, y}, {150, y + 12}, {185, y + 2}};
    GdipDrawLines(g, pen.get(), zigzag, 5);
  }
  // Ends unlike each other, which SVG cannot cap: a translucent round start
  // and triangle end.
  Pen mixed = makePen(0x990000c0, 8);
  GdipSetPenLineCap197819(mixed.get(), LineCapRound, LineCapTriangle, DashCapFlat);
  GdipDrawLine(g, mixed.get(), 170, 20, 170, 120);
  // A stroke under a transform that stretches one axis.
  Matrix stretch = makeMatrix(1, 0, 0, 0.5f, 0, 140);
  GdipSetWorldTransform(g, stretch.get());
  Pen pen = makePen(0xff000000, 3);
  GdipDrawArc(g, pen.get(), 20, -10, 160, 20, 0, 180);
}

void drawBitmaps(GpGraphics* g) {
  // 2 x 2 pictures in each format: red, green on top; blue, white below.
  struct Format {
    PixelFormat format;
    INT stride;
    std::array<BYTE, 16> bytes;
  };
  const Format formats[] = {
      {PixelFormat1bppIndexed, 4, {0x40, 0, 0, 0, 0x80, 0, 0, 0}},
      {PixelFormat4bppIndexed, 4, {0x01, 0, 0, 0, 0x23, 0, 0, 0}},
      {PixelFormat8bppIndexed, 4, {0, 1, 0, 0, 2, 3, 0, 0}},
      {PixelFormat24bppRGB, 8, {0, 0, 255, 0, 255, 0, 0, 0, 255, 0, 0, 255, 255, 255, 0, 0}},
      {PixelFormat32bppARGB,
       8,
       {0, 0, 255, 255, 0, 255, 0, 128, 255, 0, 0, 255, 255, 255, 255, 255}},
  };
  struct Palette {
    UINT flags, count;
    ARGB entries[4];
  } palette{0, 4, {0xffff0000, 0xff00ff00, 0xff0000ff, 0xffffffff}};
  for (int i = 0; i < 5; ++i) {
    std::array<BYTE, 16> bytes = formats[i].bytes;
    GpBitmap* raw = nullptr;
    ASSERT_EQ(
        GdipCreateBitmapFromScan0(2, 2, formats[i].stride, formats[i].format, bytes.data(), &raw),
        Ok);
    GpImage* image = asImage(raw);
    if (formats[i].format != PixelFormat24bppRGB && formats[i].format != PixelFormat32bppARGB)
      GdipSetImagePalette(image, reinterpret_cast<const ColorPalette*>(&palette));
    // Smooth scaling only: rsvg-convert (2.54) scales every image smoothly
    // whatever its image-rendering says, so nearest-neighbour pictures are
    // checked by their attribute in the writer's own tests.
    GdipSetInterpolationMode(g, InterpolationModeHighQuality);
    GdipDrawImageRectI(g, image, 5 + 38 * i, 10, 32, 32);
    // Mirrored, from a source part.
    GdipDrawImageRectRect(g, image, 37 + 38.f * i, 60, -32, 48, 0, 0, 2, 1, UnitPixel, nullptr,
                          nullptr, nullptr);
    GdipDisposeImage(image);
  }
}

struct Fixture {
  const char* name;
  std::function<void(GpGraphics*)> draw;
  int tolerance;
};

const Fixture kFixtures[] = {
    {"hatch", drawHatches, kShapes},
    {"linear_gradient", drawLinearGradients, kShapes},
    {"angled_linear_gradient", drawAngledLinearGradients, kShapes},
    {"path_gradient", drawPathGradients, kFan},
    {"pens", drawPens, kShapes},
    {"stretched_dashes", drawStretchedDashes, kShapes},
    {"bitmaps", drawBitmaps, kShapes},
    {"text", drawText, kGlyphs},
    {"nested", drawNested, kShapes},
};

class SvgRendering : public ::testing::TestWithParam<Fixture> {};

TEST_P(SvgRendering, LooksLikeTheRaster) {
  const Fixture& f = GetParam();
  Recording rec(kWidth, kHeight);
  f.draw(rec.g());
  GpImage* picture = rec.finish();
  // Twice the picture's own size as well, where every error shows larger.
  for (int scale : {1, 2}) {
    const int w = kWidth * scale, h = kHeight * scale;
    const std::string svg = svgOf(picture, w, h);
    const std::string name = std::string("svg_") + f.name + "_x" + std::to_string(scale);
    ASSERT_TRUE(wellFormed(svg, name));
    EXPECT_TRUE(LooksAlike(rsvgRender(svg, w, h, name), render(picture, w, h), name, f.tolerance));
  }
}

INSTANTIATE_TEST_SUITE_P(EveryKind, SvgRendering, ::testing::ValuesIn(kFixtures),
                         [](const ::testing::TestParamInfo<Fixture>& p) {
                           return std::string(p.param.name);
                         });

}  // namespace
