// SPDX-License-Identifier: MIT
// Long strokes are drawn in pieces: they look like one stroke, and the
// playback stop is asked between the pieces of one operation.
#include <gtest/gtest.h>

#include <vector>

#include "tests/platform/graphics/picture_helpers.h"

namespace {

using namespace gfxtest;

// Far more elements than one piece takes.
constexpr int kLongPoints = 2000;

// Back and forth along y = 50 between x = 20 and x = 80, ending at x = 80:
// every segment lies on the one before.
std::vector<GpPointF> overLine(int n) {
  std::vector<GpPointF> points;
  for (int i = 0; i < n; ++i) points.push_back({REAL(i % 2 == 0 ? 20 : 80), 50});
  if (n % 2 != 0) points.push_back({80, 50});
  return points;
}

// n collinear points from (10, 50) to (90, 50).
std::vector<GpPointF> along(int n) {
  std::vector<GpPointF> points;
  for (int i = 0; i < n; ++i) points.push_back({REAL(10 + 80.0 * i / (n - 1)), 50});
  return points;
}

Raster strokeOf(const std::vector<GpPointF>& points, GpPen* pen, bool closed = false) {
  Recording r(100, 100);
  if (closed) {
    GpPath* path = nullptr;
    GdipCreatePath(FillModeAlternate, &path);
    GdipAddPathPolygon(path, points.data(), static_cast<INT>(points.size()));
    GdipDrawPath(r.g(), pen, path);
    GdipDeletePath(path);
  } else {
    GdipDrawLines(r.g(), pen, points.data(), static_cast<INT>(points.size()));
  }
  return render(r.finish(), 100, 100);
}

TEST(StrokePieces, ALongStrokeLooksLikeTheSameStrokeDrawnAtOnce) {
  struct Case {
    const char* what;
    ARGB color;
    LineCap cap;
    DashStyle dash;
    std::vector<GpPointF> longPath, shortPath;
  };
  const Case cases[] = {
      // Pieces laid over each other would darken a translucent pen.
      {"translucent pen over itself", 0x80000000, LineCapFlat, DashStyleSolid,
       overLine(kLongPoints), overLine(2)},
      // Caps at the figure's ends only, none at the cuts.
      {"round caps", kBlack, LineCapRound, DashStyleSolid, along(kLongPoints), along(2)},
      {"square caps", 0x80000000, LineCapSquare, DashStyleSolid, along(kLongPoints), along(2)},
      // The dashes run on across the cuts.
      {"dashes", kBlack, LineCapFlat, DashStyleDash, along(kLongPoints), along(2)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Pen pen = makePen(c.color, 6);
    GdipSetPenLineCap197819(pen.get(), c.cap, c.cap, DashCapFlat);
    GdipSetPenDashStyle(pen.get(), c.dash);
    const Raster pieces = strokeOf(c.longPath, pen.get());
    const Raster once = strokeOf(c.shortPath, pen.get());
    int differing = 0;
    for (int y = 0; y < 100; ++y)
      for (int x = 0; x < 100; ++x) differing += !wpgtest::near(pieces.at(x, y), once.at(x, y), 24);
    EXPECT_EQ(differing, 0);
    EXPECT_TRUE(PixelNear(pieces, 50, 50, once.at(50, 50), 4));
  }
}

TEST(StrokePieces, ALongClosedFigureIsJoinedAtItsStart) {
  // A square of many points, its start at a corner: the miter there is
  // drawn as on the square of four points.
  std::vector<GpPointF> square;
  const int perSide = kLongPoints / 4;
  for (int i = 0; i < perSide; ++i) square.push_back({REAL(20 + 60.0 * i / perSide), 20});
  for (int i = 0; i < perSide; ++i) square.push_back({80, REAL(20 + 60.0 * i / perSide)});
  for (int i = 0; i < perSide; ++i) square.push_back({REAL(80 - 60.0 * i / perSide), 80});
  for (int i = 0; i < perSide; ++i) square.push_back({20, REAL(80 - 60.0 * i / perSide)});
  Pen pen = makePen(0x80000000, 8);
  const Raster pieces = strokeOf(square, pen.get(), true);
  const Raster once = strokeOf({{20, 20}, {80, 20}, {80, 80}, {20, 80}}, pen.get(), true);
  EXPECT_TRUE(PixelNear(pieces, 17, 17, once.at(17, 17), 24)) << "the corner at the start";
  EXPECT_TRUE(PixelNear(pieces, 50, 20, once.at(50, 20), 4));
}

// The stop is asked before each operation and between the pieces of a long
// stroke; when it answers true inside the stroke, the render fails.
TEST(StrokePieces, TheStopIsAskedBetweenPiecesAndEndsTheStrokeThere) {
  Recording r(100, 100);
  Pen pen = makePen(kBlack, 2);
  const std::vector<GpPointF> points = overLine(kLongPoints);
  GdipDrawLines(r.g(), pen.get(), points.data(), static_cast<INT>(points.size()));
  GpImage* picture = r.finish();
  std::vector<std::uint32_t> pixels(100 * 100, 0);

  int asked = 0;
  const auto never = [&asked] { return ++asked, false; };
  ASSERT_TRUE(
      renderInto(picture, pixels.data(), 100, 100, 400, kWhite, Alpha::Straight, nullptr, never));
  const int completeAsks = asked;
  EXPECT_GE(completeAsks, 2 + (kLongPoints - 1) / 256)
      << "the fill, the stroke, and between its pieces";

  // A cancel that comes late, inside the one long stroke.
  for (const int late : {3, completeAsks - 1}) {
    SCOPED_TRACE(late);
    asked = 0;
    const auto cancel = [&asked, late] { return ++asked >= late; };
    EXPECT_FALSE(renderInto(picture, pixels.data(), 100, 100, 400, kWhite, Alpha::Straight, nullptr,
                            cancel));
    EXPECT_EQ(asked, late) << "nothing is asked once it has answered true";
  }
}

}  // namespace
