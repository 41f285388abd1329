// SPDX-License-Identifier: MIT
// Whole pictures that must not drift, against reviewed golden images.
#include "tests/platform/playback/golden.h"

namespace {

using namespace gfxtest;

// All 53 hatch styles, black on pale yellow, in rows of nine, style 0 at the
// top left; no antialiasing, so every cell is exact.
TEST(Golden, HatchStyles) {
  constexpr int kCell = 24, kGap = 4, kColumns = 9, kRows = 6;
  constexpr int kWidth = kColumns * (kCell + kGap) + kGap, kHeight = kRows * (kCell + kGap) + kGap;
  Recording rec(kWidth, kHeight);
  GdipSetSmoothingMode(rec.g(), SmoothingModeNone);
  for (int style = 0; style < HatchStyleTotal; ++style) {
    GpHatch* hatch = nullptr;
    ASSERT_EQ(GdipCreateHatchBrush(static_cast<HatchStyle>(style), kBlack, 0xffffffc0, &hatch), Ok);
    Brush brush(asBrush(hatch));
    const int x = kGap + style % kColumns * (kCell + kGap),
              y = kGap + style / kColumns * (kCell + kGap);
    ASSERT_EQ(GdipFillRectangleI(rec.g(), brush.get(), x, y, kCell, kCell), Ok);
  }
  EXPECT_TRUE(MatchesGolden(render(rec.finish(), kWidth, kHeight), golden("hatch_styles")));
}

// One of each figure kind, pen and brush, antialiased, with the y flip the
// interpreters set: the green triangle points up, the blue pie opens to the
// upper right.
TEST(Golden, Primitives) {
  constexpr int kWidth = 200, kHeight = 140;
  Recording rec(kWidth, kHeight);
  Matrix flip = makeMatrix(1, 0, 0, -1, 0, kHeight);
  GdipSetWorldTransform(rec.g(), flip.get());

  Brush green = makeSolid(0xff30a030);
  GpPath* path = nullptr;
  GdipCreatePath(FillModeAlternate, &path);
  const GpPointF triangle[3] = {{10, 80}, {60, 80}, {35, 130}};
  GdipAddPathPolygon(path, triangle, 3);
  GdipFillPath(rec.g(), green.get(), path);
  Pen outline = makePen(kBlack, 2);
  GdipSetPenLineJoin(outline.get(), LineJoinMiter);
  GdipDrawPath(rec.g(), outline.get(), path);

  GdipResetPath(path);
  GdipAddPathPie(path, 70, 80, 50, 50, 0, 90);
  Brush blue = makeSolid(0xff3050d0);
  GdipFillPath(rec.g(), blue.get(), path);

  GdipResetPath(path);
  GdipAddPathEllipse(path, 130, 80, 60, 50);
  GpPathGradient* radial = nullptr;
  GdipCreatePathGradientFromPath(path, &radial);
  GdipSetPathGradientCenterColor(radial, 0xffffff00);
  INT one = 1;
  const ARGB red = 0xffc02020;
  GdipSetPathGradientSurroundColorsWithCount(radial, &red, &one);
  Brush radialBrush(asBrush(radial));
  GdipFillPath(rec.g(), radialBrush.get(), path);

  const GpRect band{10, 10, 60, 30};
  GpLineGradient* linear = nullptr;
  GdipCreateLineBrushFromRectI(&band, 0xff2040ff, 0xffffffff, LinearGradientModeVertical,
                               WrapModeTile, &linear);
  Brush linearBrush(asBrush(linear));
  GdipFillRectangleI(rec.g(), linearBrush.get(), 10, 10, 60, 60);

  GpHatch* hatch = nullptr;
  GdipCreateHatchBrush(HatchStyleDiagonalCross, 0xff804000, kWhite, &hatch);
  Brush hatchBrush(asBrush(hatch));
  GdipResetPath(path);
  const GpPointF curve[4] = {{80, 20}, {100, 60}, {120, 30}, {140, 60}};
  GdipAddPathCurve(path, curve, 4);
  GdipAddPathLine(path, 140, 10, 80, 10);
  GdipClosePathFigure(path);
  GdipFillPath(rec.g(), hatchBrush.get(), path);
  GdipDeletePath(path);

  Pen dashed = makePen(0xff000080, 3);
  GdipSetPenDashStyle(dashed.get(), DashStyleDashDot);
  GdipDrawArc(rec.g(), dashed.get(), 150, 10, 40, 60, 200, 250);
  Pen round = makePen(0xffd00060, 6);
  GdipSetPenLineCap197819(round.get(), LineCapRound, LineCapRound, DashCapRound);
  const GpPointF bez[4] = {{150, 70}, {160, 40}, {180, 100}, {190, 70}};
  GdipDrawBeziers(rec.g(), round.get(), bez, 4);

  EXPECT_TRUE(MatchesGolden(render(rec.finish(), kWidth, kHeight), golden("primitives")));
}

}  // namespace
