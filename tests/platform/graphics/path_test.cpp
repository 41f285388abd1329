// SPDX-License-Identifier: MIT
// Path geometry: figures, point types, angles and bounds.
#include <cmath>
#include <limits>

#include "platform/graphics/path.h"
#include "tests/platform/graphics/picture_helpers.h"

namespace {

using namespace gfxtest;

constexpr double kPi = 3.14159265358979323846;

// Owns a fresh path and reads its points back.
struct PathFixture : ::testing::Test {
  PathFixture() { EXPECT_EQ(GdipCreatePath(FillModeAlternate, &raw), Ok); }
  ~PathFixture() override { GdipDeletePath(raw); }
  const PathData& data() const { return raw->data; }
  GpPath* raw = nullptr;
};

TEST_F(PathFixture, RectangleIsClosedClockwiseFromTopLeft) {
  ASSERT_EQ(GdipAddPathRectangle(raw, 10, 20, 30, 40), Ok);
  ASSERT_EQ(data().points.size(), 4u);
  const GpPointF expected[4] = {{10, 20}, {40, 20}, {40, 60}, {10, 60}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(data().points[i].X, expected[i].X) << i;
    EXPECT_EQ(data().points[i].Y, expected[i].Y) << i;
  }
  EXPECT_EQ(data().types[0], kPointStart);
  EXPECT_EQ(data().types[3], kPointLine | kPointCloseFigure);
}

TEST_F(PathFixture, EllipseIsFourBeziersFromAngleZeroGoingDown) {
  ASSERT_EQ(GdipAddPathEllipse(raw, 0, 0, 200, 100), Ok);
  ASSERT_EQ(data().points.size(), 13u);
  EXPECT_FLOAT_EQ(data().points[0].X, 200);  // angle 0: right end of the horizontal axis
  EXPECT_FLOAT_EQ(data().points[0].Y, 50);
  EXPECT_NEAR(data().points[3].X, 100, 1e-3);  // a quarter on, y down: the bottom
  EXPECT_NEAR(data().points[3].Y, 100, 1e-3);
  for (int i = 1; i < 13; ++i) EXPECT_EQ(data().types[i] & kPointTypeMask, kPointBezier) << i;
  EXPECT_TRUE(data().types[12] & kPointCloseFigure);
}

// Angles are true angles on the ellipse, not parameters: the arc from 45
// degrees starts on the 45-degree ray from the centre even on a flat ellipse.
TEST_F(PathFixture, ArcAnglesAreTrueAnglesClockwise) {
  ASSERT_EQ(GdipAddPathArc(raw, 0, 0, 200, 100, 45, 90), Ok);
  const GpPointF first = data().points.front(), last = data().points.back();
  EXPECT_NEAR(std::atan2(first.Y - 50, first.X - 100) * 180 / kPi, 45, 1e-3);
  EXPECT_NEAR(std::atan2(last.Y - 50, last.X - 100) * 180 / kPi, 135, 1e-3);
  // On the ellipse itself.
  EXPECT_NEAR(std::pow((first.X - 100) / 100, 2) + std::pow((first.Y - 50) / 50, 2), 1, 1e-5);
}

TEST_F(PathFixture, ArcsTurnAtMostOnce) {
  ASSERT_EQ(GdipAddPathArc(raw, 0, 0, 100, 100, 1e30f, 90), Ok);
  EXPECT_EQ(data().points.size(), 4u);
  ASSERT_EQ(GdipAddPathArc(raw, 0, 0, 100, 100, 400, 7200), Ok);
  EXPECT_EQ(data().points.size(), 4u + 1 + 12);  // a joining line, then one turn
  const GpPointF first = data().points[4];
  EXPECT_NEAR(std::atan2(first.Y - 50, first.X - 50) * 180 / kPi, 40, 1e-3);
}

TEST_F(PathFixture, PieRunsFromCentreAndCloses) {
  ASSERT_EQ(GdipAddPathPie(raw, 0, 0, 100, 100, 0, 90), Ok);
  EXPECT_EQ(data().points[0].X, 50);
  EXPECT_EQ(data().points[0].Y, 50);
  EXPECT_EQ(data().types[0], kPointStart);
  EXPECT_EQ(data().types[1], kPointLine);  // out to the arc's start at (100, 50)
  EXPECT_EQ(data().points[1].X, 100);
  EXPECT_TRUE(data().types.back() & kPointCloseFigure);
}

// A cardinal spline of tension 0.5 passes through every point; the first
// control point lies a sixth of the way to the next point.
TEST_F(PathFixture, CurvePassesThroughItsPoints) {
  const GpPointF pts[3] = {{0, 0}, {60, 30}, {120, 0}};
  ASSERT_EQ(GdipAddPathCurve(raw, pts, 3), Ok);
  ASSERT_EQ(data().points.size(), 7u);
  EXPECT_EQ(data().points[3].X, 60);
  EXPECT_EQ(data().points[3].Y, 30);
  EXPECT_EQ(data().points[6].X, 120);
  EXPECT_NEAR(data().points[1].X, 10, 1e-4);
  EXPECT_NEAR(data().points[1].Y, 5, 1e-4);
  // The tangent at the middle point follows the chord of its neighbours.
  EXPECT_NEAR(data().points[2].Y, 30, 1e-4);
  EXPECT_NEAR(data().points[4].Y, 30, 1e-4);
}

TEST_F(PathFixture, SegmentsJoinIntoOneFigureUntilClosed) {
  ASSERT_EQ(GdipAddPathLine(raw, 0, 0, 10, 0), Ok);
  ASSERT_EQ(GdipAddPathLine(raw, 20, 0, 20, 10), Ok);  // joined by a line from (10, 0)
  ASSERT_EQ(GdipAddPathLine(raw, 20, 10, 0, 10), Ok);  // starts where the last ended
  ASSERT_EQ(GdipClosePathFigure(raw), Ok);
  ASSERT_EQ(GdipAddPathLine(raw, 5, 5, 6, 6), Ok);  // a new figure
  const std::uint8_t expected[] = {
      kPointStart, kPointLine, kPointLine, kPointLine, kPointLine | kPointCloseFigure,
      kPointStart, kPointLine};
  ASSERT_EQ(data().types.size(), std::size(expected));
  for (std::size_t i = 0; i < std::size(expected); ++i)
    EXPECT_EQ(data().types[i], expected[i]) << i;
  INT count = 0;
  EXPECT_EQ(GdipGetPointCount(raw, &count), Ok);
  EXPECT_EQ(count, 7);
  EXPECT_EQ(GdipResetPath(raw), Ok);
  EXPECT_EQ(GdipGetPointCount(raw, &count), Ok);
  EXPECT_EQ(count, 0);
}

TEST_F(PathFixture, RefusesBadArgumentsAndLeavesThePathAlone) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  const GpPointF two[2] = {{0, 0}, {1, 1}};
  const GpPointF five[5] = {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}};
  const GpPointF bad[3] = {{0, 0}, {nan, 1}, {2, 2}};
  struct Case {
    const char* what;
    Status status;
  } cases[] = {
      {"polygon of 2", GdipAddPathPolygon(raw, two, 2)},
      {"polygon with NaN", GdipAddPathPolygon(raw, bad, 3)},
      {"beziers of 5", GdipAddPathBeziers(raw, five, 5)},
      {"curve of 1", GdipAddPathCurve(raw, two, 1)},
      {"lines of 0", GdipAddPathLine2(raw, two, 0)},
      {"line to infinity", GdipAddPathLine(raw, 0, 0, inf, 0)},
      {"arc of zero width", GdipAddPathArc(raw, 0, 0, 0, 10, 0, 90)},
      {"pie with NaN sweep", GdipAddPathPie(raw, 0, 0, 10, 10, 0, nan)},
      {"ellipse at NaN", GdipAddPathEllipse(raw, nan, 0, 10, 10)},
      {"null points", GdipAddPathLine2(raw, nullptr, 2)},
      {"null path", GdipAddPathRectangle(nullptr, 0, 0, 1, 1)},
      {"fill mode 7", GdipCreatePath(static_cast<FillMode>(7), nullptr)},
  };
  for (const Case& c : cases) EXPECT_EQ(c.status, InvalidParameter) << c.what;
  EXPECT_TRUE(data().points.empty());
}

TEST_F(PathFixture, IntegerBoundsHoldThePathAndGrowWithThePen) {
  ASSERT_EQ(GdipAddPathLine(raw, 10.5f, 20.25f, 30.75f, 40.5f), Ok);
  GpRect r{};
  ASSERT_EQ(GdipGetPathWorldBoundsI(raw, &r, nullptr, nullptr), Ok);
  EXPECT_EQ(r.X, 10);
  EXPECT_EQ(r.Y, 20);
  EXPECT_EQ(r.Width, 21);  // 10 .. 31
  EXPECT_EQ(r.Height, 21);
  Pen pen = makePen(kBlack, 4);
  GpRect wide{};
  ASSERT_EQ(GdipGetPathWorldBoundsI(raw, &wide, nullptr, pen.get()), Ok);
  EXPECT_LE(wide.X, 8);
  EXPECT_GE(wide.X + wide.Width, 33);

  GpPath* empty = nullptr;
  ASSERT_EQ(GdipCreatePath(FillModeAlternate, &empty), Ok);
  ASSERT_EQ(GdipGetPathWorldBoundsI(empty, &r, nullptr, nullptr), Ok);
  EXPECT_EQ(r.Width, 0);
  GdipDeletePath(empty);
}

TEST_F(PathFixture, BoundsBeyondIntegerRangeOverflow) {
  ASSERT_EQ(GdipAddPathLine(raw, 0, 0, 1e12f, 0), Ok);
  GpRect r{};
  EXPECT_EQ(GdipGetPathWorldBoundsI(raw, &r, nullptr, nullptr), ValueOverflow);
}

}  // namespace
