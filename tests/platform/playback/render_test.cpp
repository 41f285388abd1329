// SPDX-License-Identifier: MIT
// Playback pixels at chosen points: fills, pens, brushes, transforms.
#include <array>
#include <cmath>
#include <vector>

#include "tests/platform/graphics/picture_helpers.h"

namespace {

using namespace gfxtest;

GpPath* newPath() {
  GpPath* p = nullptr;
  EXPECT_EQ(GdipCreatePath(FillModeAlternate, &p), Ok);
  return p;
}

TEST(Render, SolidFillCoversItsRectangleOnly) {
  Recording rec(40, 40);
  Brush red = makeSolid(kRed);
  ASSERT_EQ(GdipFillRectangleI(rec.g(), red.get(), 10, 10, 20, 20), Ok);
  Raster r = render(rec.finish(), 40, 40);
  EXPECT_TRUE(PixelNear(r, 10, 10, kRed));
  EXPECT_TRUE(PixelNear(r, 29, 29, kRed));
  EXPECT_TRUE(PixelNear(r, 9, 20, kWhite));
  EXPECT_TRUE(PixelNear(r, 30, 20, kWhite));
}

TEST(Render, PictureIsScaledFromItsBoundsIntoTheRaster) {
  Recording rec;
  Brush red = makeSolid(kRed), blue = makeSolid(kBlue);
  GdipFillRectangleI(rec.g(), red.get(), 100, 100, 10, 10);
  GdipFillRectangleI(rec.g(), blue.get(), 110, 100, 10, 10);
  Raster r = render(rec.finish(), 80, 40);  // bounds 20 x 10 -> 4 pixels a unit
  EXPECT_TRUE(PixelNear(r, 20, 20, kRed));
  EXPECT_TRUE(PixelNear(r, 60, 20, kBlue));
  EXPECT_TRUE(PixelNear(r, 79, 39, kBlue));
}

// Figures of one path fill by the alternate rule: a rectangle inside
// another leaves a hole, whichever way it turns.
TEST(Render, NestedFiguresFillByAlternateRule) {
  Recording rec(40, 40);
  GpPath* path = newPath();
  GdipAddPathRectangle(path, 0, 0, 40, 40);
  GdipAddPathRectangle(path, 10, 10, 20, 20);
  Brush black = makeSolid(kBlack);
  ASSERT_EQ(GdipFillPath(rec.g(), black.get(), path), Ok);
  GdipDeletePath(path);
  Raster r = render(rec.finish(), 40, 40);
  EXPECT_TRUE(PixelNear(r, 5, 5, kBlack));
  EXPECT_TRUE(PixelNear(r, 20, 20, kWhite));
}

TEST(Render, PenWidthFollowsTheWorldTransformButStaysOnePixelWide) {
  Recording rec(40, 40);
  Pen hair = makePen(kBlack, 0.01f);
  GdipDrawLine(rec.g(), hair.get(), 0, 10.5f, 40, 10.5f);
  Matrix scale = makeMatrix(4, 0, 0, 4, 0, 0);
  GdipSetWorldTransform(rec.g(), scale.get());
  Pen one = makePen(kBlack, 1);
  GdipDrawLine(rec.g(), one.get(), 0, 7.5f, 10, 7.5f);  // device y 28 .. 32
  Raster r = render(rec.finish(), 40, 40);
  EXPECT_TRUE(PixelNear(r, 20, 10, kBlack, 40));  // the hairline still shows a full pixel
  EXPECT_TRUE(PixelNear(r, 20, 28, kBlack));
  EXPECT_TRUE(PixelNear(r, 20, 31, kBlack));
  EXPECT_TRUE(PixelNear(r, 20, 33, kWhite));
  EXPECT_TRUE(PixelNear(r, 20, 26, kWhite));
}

// Dash lengths are in pen widths: dash 3-1 with width 2 is 6 on, 2 off.
TEST(Render, DashPatternsScaleWithThePenWidth) {
  Recording rec(40, 20);
  Pen dashed = makePen(kBlack, 2);
  ASSERT_EQ(GdipSetPenDashStyle(dashed.get(), DashStyleDash), Ok);
  GdipDrawLine(rec.g(), dashed.get(), 0, 5, 40, 5);
  Pen custom = makePen(kBlack, 2);
  const REAL pattern[2] = {1, 4};  // 2 on, 8 off
  ASSERT_EQ(GdipSetPenDashArray(custom.get(), pattern, 2), Ok);
  GdipDrawLine(rec.g(), custom.get(), 0, 15, 40, 15);
  Raster r = render(rec.finish(), 40, 20);
  for (int x : {1, 4, 9, 12}) EXPECT_TRUE(PixelNear(r, x, 5, kBlack)) << x;
  for (int x : {7, 15}) EXPECT_TRUE(PixelNear(r, x, 5, kWhite)) << x;
  for (int x : {0, 1, 10, 11}) EXPECT_TRUE(PixelNear(r, x, 15, kBlack)) << x;
  for (int x : {3, 6, 13}) EXPECT_TRUE(PixelNear(r, x, 15, kWhite)) << x;
}

// Dashes finer than the device resolves draw as a solid line, at once,
// however many the line would hold.
TEST(Render, SubPixelDashesDrawSolid) {
  Recording rec(40, 10);
  Pen pen = makePen(kBlack, 2);
  const REAL tiny[2] = {1e-6f, 1e-6f};
  ASSERT_EQ(GdipSetPenDashArray(pen.get(), tiny, 2), Ok);
  GdipDrawLine(rec.g(), pen.get(), 0, 5, 40, 5);
  Raster r = render(rec.finish(), 40, 10);
  for (int x : {2, 20, 37}) EXPECT_TRUE(PixelNear(r, x, 5, kBlack)) << x;
}

// Each end of a solid line takes its own cap; a translucent pen covers the
// join of line and cap once.
TEST(Render, CapsShapeEachEnd) {
  struct Case {
    const char* what;
    LineCap start, end;
    ARGB beforeStart, afterEnd;  // 3 pixels beyond each end, on the line's axis
  } cases[] = {
      {"flat", LineCapFlat, LineCapFlat, kWhite, kWhite},
      {"round both", LineCapRound, LineCapRound, kBlack, kBlack},
      {"square start, flat end", LineCapSquare, LineCapFlat, kBlack, kWhite},
      {"flat start, round end", LineCapFlat, LineCapRound, kWhite, kBlack},
      {"triangle both", LineCapTriangle, LineCapTriangle, kBlack, kBlack},
  };
  for (const Case& c : cases) {
    Recording rec(40, 20);
    Pen pen = makePen(kBlack, 10);
    ASSERT_EQ(GdipSetPenLineCap197819(pen.get(), c.start, c.end, DashCapFlat), Ok);
    GdipDrawLine(rec.g(), pen.get(), 10, 10, 30, 10);
    Raster r = render(rec.finish(), 40, 20);
    EXPECT_TRUE(PixelNear(r, 7, 10, c.beforeStart, 40)) << c.what;
    EXPECT_TRUE(PixelNear(r, 32, 10, c.afterEnd, 40)) << c.what;
    if (c.start == LineCapTriangle) {  // the triangle narrows: its corners stay clear
      EXPECT_TRUE(PixelNear(r, 7, 6, kWhite, 40)) << c.what;
    }
  }
  Recording rec(40, 20);
  Pen half = makePen(0x80000000, 10);
  GdipSetPenLineCap197819(half.get(), LineCapFlat, LineCapRound, DashCapFlat);
  GdipDrawLine(rec.g(), half.get(), 10, 10, 30, 10);
  Raster r = render(rec.finish(), 40, 20);
  EXPECT_TRUE(PixelNear(r, 29, 10, r.at(20, 10), 2));
  EXPECT_TRUE(PixelNear(r, 20, 10, 0xff7f7f7f, 2));
}

// Hatches are 8 x 8 device cells locked to the device origin: the world
// transform moves and scales the figure, not the pattern.
TEST(Render, HatchCellsAlignToTheDeviceOrigin) {
  Recording rec(64, 64);
  GpHatch* hatch = nullptr;
  ASSERT_EQ(GdipCreateHatchBrush(HatchStyleHorizontal, kBlack, kWhite, &hatch), Ok);
  Brush brush(asBrush(hatch));
  Matrix scale = makeMatrix(3, 0, 0, 3, 1, 1);
  GdipSetWorldTransform(rec.g(), scale.get());
  GdipFillRectangleI(rec.g(), brush.get(), 1, 1, 19, 19);  // device 4 .. 61
  Raster r = render(rec.finish(), 64, 64);
  for (int y = 8; y < 56; ++y) EXPECT_TRUE(PixelNear(r, 30, y, y % 8 == 0 ? kBlack : kWhite)) << y;
}

TEST(Render, HatchUsesForegroundAndBackground) {
  Recording rec(16, 16);
  GpHatch* hatch = nullptr;
  ASSERT_EQ(GdipCreateHatchBrush(HatchStyle50Percent, kRed, kBlue, &hatch), Ok);
  Brush brush(asBrush(hatch));
  GdipSetSmoothingMode(rec.g(), SmoothingModeNone);
  GdipFillRectangleI(rec.g(), brush.get(), 0, 0, 16, 16);
  Raster r = render(rec.finish(), 16, 16);
  int red = 0, blue = 0;
  for (std::uint32_t p : r.pixels) red += p == kRed, blue += p == kBlue;
  EXPECT_EQ(red, 128);
  EXPECT_EQ(blue, 128);
}

// The vertical gradient starts at the rectangle's smallest y and tiles.
TEST(Render, LinearGradientRunsDownAndTiles) {
  Recording rec(10, 40);
  const GpRect rect{0, 0, 10, 20};
  GpLineGradient* grad = nullptr;
  ASSERT_EQ(GdipCreateLineBrushFromRectI(&rect, kRed, kBlue, LinearGradientModeVertical,
                                         WrapModeTile, &grad),
            Ok);
  Brush brush(asBrush(grad));
  GdipFillRectangleI(rec.g(), brush.get(), 0, 0, 10, 40);
  Raster r = render(rec.finish(), 10, 40);
  EXPECT_TRUE(PixelNear(r, 5, 0, 0xfff40000 | 0x0b, 12));
  EXPECT_TRUE(PixelNear(r, 5, 10, 0xff800080, 12));
  EXPECT_TRUE(PixelNear(r, 5, 19, kBlue, 16));
  EXPECT_TRUE(PixelNear(r, 5, 20, kRed, 16));        // the next tile
  EXPECT_TRUE(PixelNear(r, 0, 10, r.at(9, 10), 0));  // no change across
}

// An angled gradient over a 40 x 20 rectangle: its two colours touch the
// corners furthest back and ahead along the direction; a scalable angle is
// taken in the rectangle stretched to a square, as the diagonal modes are.
TEST(Render, AngledLinearGradientRunsCornerToCorner) {
  struct Probe {
    int x, y;
    std::uint32_t color;
  };
  struct Case {
    const char* name;
    REAL angle;
    bool scalable;
    std::vector<Probe> probes;
  };
  const std::uint32_t kMid = 0xff800080;
  const std::vector<Case> cases = {
      {"0: left to right", 0, false, {{0, 10, kRed}, {20, 3, kMid}, {39, 17, kBlue}}},
      {"90: top to bottom", 90, false, {{20, 0, kRed}, {3, 10, kMid}, {37, 19, kBlue}}},
      {"180: right to left", 180, false, {{39, 10, kRed}, {0, 10, kBlue}}},
      {"-90: bottom to top", -90, false, {{20, 19, kRed}, {20, 0, kBlue}}},
      // 45 degrees: the far corners are the top left and the bottom right;
      // the top right lies two thirds of the way along.
      {"45", 45, false, {{0, 0, kRed}, {39, 19, kBlue}, {39, 0, 0xff5500aa}}},
      {"45 scalable", 45, true, {{0, 0, kRed}, {39, 19, kBlue}, {39, 0, kMid}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Recording rec(40, 20);
    const GpRect rect{0, 0, 40, 20};
    GpLineGradient* grad = nullptr;
    ASSERT_EQ(GdipCreateLineBrushFromRectWithAngleI(&rect, kRed, kBlue, c.angle, c.scalable ? 1 : 0,
                                                    WrapModeTile, &grad),
              Ok);
    Brush brush(asBrush(grad));
    GdipFillRectangleI(rec.g(), brush.get(), 0, 0, 40, 20);
    Raster r = render(rec.finish(), 40, 20);
    for (const Probe& p : c.probes) EXPECT_TRUE(PixelNear(r, p.x, p.y, p.color, 16));
  }
  GpLineGradient* grad = nullptr;
  const GpRect rect{0, 0, 40, 20};
  EXPECT_EQ(GdipCreateLineBrushFromRectWithAngleI(&rect, kRed, kBlue, std::nanf(""), 0,
                                                  WrapModeTile, &grad),
            InvalidParameter);
  EXPECT_EQ(grad, nullptr);
}

TEST(Render, PathGradientRunsFromCentroidToSurround) {
  Recording rec(60, 60);
  GpPath* path = newPath();
  GdipAddPathRectangle(path, 0, 0, 60, 60);
  GpPathGradient* grad = nullptr;
  ASSERT_EQ(GdipCreatePathGradientFromPath(path, &grad), Ok);
  INT points = 0;
  ASSERT_EQ(GdipGetPathGradientPointCount(grad, &points), Ok);
  EXPECT_EQ(points, 4);
  ASSERT_EQ(GdipSetPathGradientCenterColor(grad, kRed), Ok);
  INT one = 1;
  ASSERT_EQ(GdipSetPathGradientSurroundColorsWithCount(grad, &kBlue, &one), Ok);
  Brush brush(asBrush(grad));
  GdipFillPath(rec.g(), brush.get(), path);
  GdipDeletePath(path);
  Raster r = render(rec.finish(), 60, 60);
  EXPECT_TRUE(PixelNear(r, 30, 30, kRed, 12));
  EXPECT_TRUE(PixelNear(r, 30, 0, kBlue, 12));
  EXPECT_TRUE(PixelNear(r, 15, 30, 0xff800080, 12));  // half way out
}

TEST(Render, ClonedBrushIsIndependent) {
  GpSolidFill* solid = nullptr;
  ASSERT_EQ(GdipCreateSolidFill(kRed, &solid), Ok);
  GpBrush* clone = nullptr;
  ASSERT_EQ(GdipCloneBrush(asBrush(solid), &clone), Ok);
  ASSERT_EQ(GdipSetSolidFillColor(solid, kBlue), Ok);
  Recording rec(10, 10);
  GdipFillRectangleI(rec.g(), clone, 0, 0, 10, 10);
  Raster r = render(rec.finish(), 10, 10);
  EXPECT_TRUE(PixelNear(r, 5, 5, kRed));
  GdipDeleteBrush(clone);
  GdipDeleteBrush(asBrush(solid));
}

// Changing the pen or brush after drawing does not change what was drawn.
TEST(Render, OperationsKeepTheirPenAndBrush) {
  Recording rec(20, 20);
  Brush brush = makeSolid(kRed);
  Pen pen = makePen(kGreen, 4);
  GdipFillRectangleI(rec.g(), brush.get(), 0, 0, 10, 20);
  GdipDrawLine(rec.g(), pen.get(), 15, 0, 15, 20);
  GdipSetSolidFillColor(reinterpret_cast<GpSolidFill*>(brush.get()), kBlue);
  GdipSetPenColor(pen.get(), kBlue);
  Raster r = render(rec.finish(), 20, 20);
  EXPECT_TRUE(PixelNear(r, 5, 10, kRed));
  EXPECT_TRUE(PixelNear(r, 15, 10, kGreen));
}

// Playback draws a fill followed by the outline of the same path in one go;
// the pixels must be those of the two drawn apart (here kept apart by an
// invisible fill between them), for every kind of brush and pen.
TEST(Render, FillAndOutlineTogetherDrawAsApart) {
  struct Case {
    const char* name;
    GpBrush* (*brush)(GpPath* path);
    void (*pen)(GpPen* pen);
    FillMode mode;
    bool open;  // an open figure, whose ends take the caps
    bool turned;
  };
  const Case cases[] = {
      {"solid and plain", [](GpPath*) { return makeSolid(kRed).release(); }, [](GpPen*) {},
       FillModeAlternate, false, false},
      {"hatch and dashes, winding",
       [](GpPath*) {
         GpHatch* h = nullptr;
         GdipCreateHatchBrush(HatchStyleDiagonalCross, kBlue, kWhite, &h);
         return asBrush(h);
       },
       [](GpPen* p) { GdipSetPenDashStyle(p, DashStyleDash); }, FillModeWinding, false, false},
      {"path gradient and caps of its own",
       [](GpPath* path) {
         GpPathGradient* g = nullptr;
         GdipCreatePathGradientFromPath(path, &g);
         GdipSetPathGradientCenterColor(g, kGreen);
         INT one = 1;
         GdipSetPathGradientSurroundColorsWithCount(g, &kBlue, &one);
         return asBrush(g);
       },
       [](GpPen* p) { GdipSetPenLineCap197819(p, LineCapRound, LineCapTriangle, DashCapFlat); },
       FillModeAlternate, true, false},
      {"linear gradient, turned",
       [](GpPath*) {
         const GpRect band{0, 0, 40, 40};
         GpLineGradient* g = nullptr;
         GdipCreateLineBrushFromRectI(&band, kRed, kBlue, LinearGradientModeVertical, WrapModeTile,
                                      &g);
         return asBrush(g);
       },
       [](GpPen* p) { GdipSetPenLineJoin(p, LineJoinRound); }, FillModeAlternate, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GpPath* path = nullptr;
    ASSERT_EQ(GdipCreatePath(c.mode, &path), Ok);
    const GpPointF star[5] = {{20, 2}, {32, 36}, {2, 14}, {38, 14}, {8, 36}};
    if (c.open)
      GdipAddPathLine2(path, star, 5);
    else
      GdipAddPathPolygon(path, star, 5);
    Brush brush(c.brush(path));
    Pen pen = makePen(0xc0202020, 3);
    c.pen(pen.get());
    Brush clear = makeSolid(0x00000000);
    auto draw = [&](bool apart, bool outline) {
      Recording rec(40, 40);
      if (c.turned) {
        Matrix turn = makeMatrix(0.8f, 0.6f, -0.6f, 0.8f, 20, -8);
        GdipSetWorldTransform(rec.g(), turn.get());
      }
      GdipFillPath(rec.g(), brush.get(), path);
      if (apart) GdipFillRectangleI(rec.g(), clear.get(), 18, 18, 1, 1);  // inside the bounds
      if (outline) GdipDrawPath(rec.g(), pen.get(), path);
      return render(rec.finish(), 40, 40);
    };
    const Raster together = draw(false, true);
    EXPECT_EQ(together.pixels, draw(true, true).pixels);
    EXPECT_NE(together.pixels, draw(false, false).pixels);  // the outline shows
    GdipDeletePath(path);
  }
}

TEST(Render, ClearPaintsTheWholePicture) {
  Recording rec(10, 10);
  ASSERT_EQ(GdipGraphicsClear(rec.g(), kGreen), Ok);
  Raster r = render(rec.finish(), 10, 10);
  EXPECT_TRUE(PixelNear(r, 0, 0, kGreen));
  EXPECT_TRUE(PixelNear(r, 9, 9, kGreen));
}

TEST(Render, TransparentBackgroundStaysStraightAlpha) {
  Recording rec;
  Brush half = makeSolid(0x80ff0000);
  GdipFillRectangleI(rec.g(), half.get(), 0, 0, 10, 10);
  Raster r = render(rec.finish(), 10, 10, 0);
  EXPECT_TRUE(PixelNear(r, 5, 5, 0x80ff0000));
}

TEST(Render, BadCallsAreRefusedWithoutDrawing) {
  Recording rec;
  Pen pen = makePen(kBlack, 1);
  Brush brush = makeSolid(kBlack);
  const GpPointF pts[4] = {{0, 0}, {1, 1}, {2, 2}, {3, 3}};
  Matrix flat = makeMatrix(0, 0, 0, 0, 0, 0);
  struct Case {
    const char* what;
    Status status;
  } cases[] = {
      {"line of NaN", GdipDrawLine(rec.g(), pen.get(), 0, 0, 0.0f / 0.0f, 1)},
      {"one point", GdipDrawLines(rec.g(), pen.get(), pts, 1)},
      {"three Bezier points", GdipDrawBeziers(rec.g(), pen.get(), pts, 3)},
      {"arc of no height", GdipDrawArc(rec.g(), pen.get(), 0, 0, 10, 0, 0, 90)},
      {"null pen", GdipDrawRectangleI(rec.g(), nullptr, 0, 0, 1, 1)},
      {"null brush", GdipFillRectangleI(rec.g(), nullptr, 0, 0, 1, 1)},
      {"null graphics", GdipFillRectangleI(nullptr, brush.get(), 0, 0, 1, 1)},
      {"flat world transform", GdipSetWorldTransform(rec.g(), flat.get())},
      {"smoothing mode 9", GdipSetSmoothingMode(rec.g(), static_cast<SmoothingMode>(9))},
      {"negative pen width", GdipCreatePen1(kBlack, -1, UnitWorld, nullptr)},
      {"dash array of zeros", GdipSetPenDashArray(pen.get(), std::array<REAL, 2>{0, 0}.data(), 2)},
      {"hatch style 53", GdipCreateHatchBrush(HatchStyleTotal, kBlack, kWhite, nullptr)},
      {"null image", GdipDrawImageI(rec.g(), nullptr, 0, 0)},
  };
  for (const Case& c : cases) EXPECT_EQ(c.status, InvalidParameter) << c.what;
  EXPECT_EQ(GdipDrawRectangleI(rec.g(), pen.get(), 0, 0, -5, 5), Ok);  // empty: nothing drawn
  GpRectF b{};
  Unit u{};
  GdipGetImageBounds(rec.image(), &b, &u);
  EXPECT_EQ(b.Width, 0);
  // The world transform refused stays as it was.
  GpMatrix* now = nullptr;
  GdipCreateMatrix(&now);
  GdipGetWorldTransform(rec.g(), now);
  REAL e[6];
  GdipGetMatrixElements(now, e);
  EXPECT_EQ(e[0], 1);
  EXPECT_EQ(e[3], 1);
  GdipDeleteMatrix(now);
}

// Curves as large as 32-bit file coordinates allow flatten into a bounded
// number of segments, for stroking, bounds and path gradients alike.
TEST(Render, HugeCurvesStayCheap) {
  Recording rec;
  GpPath* path = newPath();
  for (int i = 0; i < 200; ++i) {
    const REAL s = 2e9f;
    const GpPointF pts[4] = {{-s, -s}, {s, -s}, {-s, s}, {s + i, s}};
    GdipAddPathBeziers(path, pts, 4);
  }
  Pen pen = makePen(kBlack, 3);
  ASSERT_EQ(GdipDrawPath(rec.g(), pen.get(), path), Ok);
  GpPathGradient* grad = nullptr;
  ASSERT_EQ(GdipCreatePathGradientFromPath(path, &grad), Ok);
  Brush brush(asBrush(grad));
  ASSERT_EQ(GdipFillPath(rec.g(), brush.get(), path), Ok);
  GdipDeletePath(path);
  Raster r = render(rec.finish(), 50, 50);
  EXPECT_EQ(r.pixels.size(), 2500u);
}

TEST(Render, MatrixMapsPointsAsDocumented) {
  Matrix m = makeMatrix(2, 3, 4, 5, 6, 7);
  GpPointF p[1] = {{1, 10}};
  ASSERT_EQ(GdipTransformMatrixPoints(m.get(), p, 1), Ok);
  EXPECT_EQ(p[0].X, 2 * 1 + 4 * 10 + 6);
  EXPECT_EQ(p[0].Y, 3 * 1 + 5 * 10 + 7);
  REAL e[6];
  ASSERT_EQ(GdipGetMatrixElements(m.get(), e), Ok);
  EXPECT_EQ(e[2], 4);
  EXPECT_EQ(e[5], 7);
  EXPECT_EQ(GdipTransformMatrixPoints(m.get(), p, 0), InvalidParameter);
}

}  // namespace
