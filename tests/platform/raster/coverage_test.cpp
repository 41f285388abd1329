// SPDX-License-Identifier: MIT
// The sparse rasteriser's coverage against exact areas, its strokes against
// cairo's (playback), and the stop inside a long stroke.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <variant>
#include <vector>

#include "platform/graphics/image.h"
#include "platform/graphics/record.h"
#include "platform/raster/blend.h"
#include "platform/raster/coverage.h"
#include "platform/raster/outline.h"
#include "tests/platform/graphics/picture_helpers.h"

namespace {

using namespace gfxtest;
using platform::raster::ClipBox;
using platform::raster::Coverage;
using platform::raster::FillRule;

struct P {
  double x, y;
};
using Polygon = std::vector<P>;

constexpr int kSide = 40;

// Coverage per pixel (0..1) of the polygon through the rasteriser.
std::vector<double> rasterised(const Polygon& poly, FillRule rule) {
  Coverage c;
  c.reset(ClipBox{0, 0, kSide, kSide});
  for (std::size_t i = 0; i < poly.size(); ++i) {
    const P a = poly[i], b = poly[(i + 1) % poly.size()];
    c.line(a.x, a.y, b.x, b.y);
  }
  std::vector<double> out(kSide * kSide, 0);
  c.sweep(rule, [&](int y, int x, int length, int alpha) {
    ASSERT_GE(x, 0);
    ASSERT_LE(x + length, kSide);
    ASSERT_GE(y, 0);
    ASSERT_LT(y, kSide);
    for (int i = 0; i < length; ++i) out[y * kSide + x + i] += alpha / 255.0;
  });
  return out;
}

int winding(const Polygon& poly, double x, double y) {
  int w = 0;
  for (std::size_t i = 0; i < poly.size(); ++i) {
    const P a = poly[i], b = poly[(i + 1) % poly.size()];
    if ((a.y <= y) != (b.y <= y)) {
      const double cx = a.x + (y - a.y) * (b.x - a.x) / (b.y - a.y);
      if (cx > x) w += b.y > a.y ? 1 : -1;
    }
  }
  return w;
}

// Whether an edge of poly passes through the pixel at (px, py): elsewhere
// the pixel is all in or all out.
bool crossed(const Polygon& poly, int px, int py) {
  for (std::size_t i = 0; i < poly.size(); ++i) {
    P a = poly[i], b = poly[(i + 1) % poly.size()];
    // The edge clipped to the pixel's rows, then tested against its columns.
    if (a.y > b.y) std::swap(a, b);
    const double y0 = std::max<double>(a.y, py), y1 = std::min<double>(b.y, py + 1);
    if (y0 > y1) continue;
    const auto xAt = [&](double y) {
      return b.y == a.y ? a.x : a.x + (y - a.y) * (b.x - a.x) / (b.y - a.y);
    };
    const double x0 = b.y == a.y ? std::min(a.x, b.x) : std::min(xAt(y0), xAt(y1));
    const double x1 = b.y == a.y ? std::max(a.x, b.x) : std::max(xAt(y0), xAt(y1));
    if (x1 >= px && x0 <= px + 1) return true;
  }
  return false;
}

// The same by 64 x 64 samples a pixel: within 1/32 of the exact area
// where an edge crosses.
std::vector<double> sampled(const Polygon& poly, FillRule rule) {
  constexpr int kGrid = 64;
  const auto in = [rule](int w) { return rule == FillRule::NonZero ? w != 0 : (w & 1) != 0; };
  std::vector<double> out(kSide * kSide, 0);
  for (int py = 0; py < kSide; ++py)
    for (int px = 0; px < kSide; ++px) {
      if (!crossed(poly, px, py)) {
        out[py * kSide + px] = in(winding(poly, px + 0.5, py + 0.5));
        continue;
      }
      int inside = 0;
      for (int sy = 0; sy < kGrid; ++sy)
        for (int sx = 0; sx < kGrid; ++sx)
          inside += in(winding(poly, px + (sx + 0.5) / kGrid, py + (sy + 0.5) / kGrid));
      out[py * kSide + px] = double(inside) / (kGrid * kGrid);
    }
  return out;
}

Polygon star(double cx, double cy, double r) {
  Polygon p;
  for (int k = 0; k < 5; ++k) {
    const double a = -std::numbers::pi / 2 + k * 4 * std::numbers::pi / 5;
    p.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
  }
  return p;
}

// The corners of the star's middle pentagon.
std::vector<P> starCrossings(double cx, double cy, double r) {
  const double inner = r * std::cos(2 * std::numbers::pi / 5) / std::cos(std::numbers::pi / 5);
  std::vector<P> p;
  for (int k = 0; k < 5; ++k) {
    const double a = std::numbers::pi / 2 + k * 2 * std::numbers::pi / 5;
    p.push_back({cx + inner * std::cos(a), cy + inner * std::sin(a)});
  }
  return p;
}

Polygon rotatedSquare(double cx, double cy, double half, double angle) {
  Polygon p;
  for (int k = 0; k < 4; ++k) {
    const double a = angle + k * std::numbers::pi / 2;
    p.push_back(
        {cx + half * std::sqrt(2.0) * std::cos(a), cy + half * std::sqrt(2.0) * std::sin(a)});
  }
  return p;
}

TEST(RasterCoverage, EachPixelHoldsTheAreaTheShapeCoversOfIt) {
  struct Case {
    const char* what;
    Polygon shape;
    FillRule rule;
    double area;  // exact, of what lies on the raster; < 0: not checked
    // Pixels at and next to where two edges cross: the winding summed over the pixel
    // before the rule folds it is not the area of the union there (the
    // price of accumulating areas), so those are left out.
    std::vector<P> crossings = {};
  };
  const Case cases[] = {
      {"axis-aligned square",
       {{5.25, 5.5}, {25.75, 5.5}, {25.75, 20}, {5.25, 20}},
       FillRule::NonZero,
       20.5 * 14.5},
      {"the same drawn the other way round",
       {{5.25, 5.5}, {5.25, 20}, {25.75, 20}, {25.75, 5.5}},
       FillRule::EvenOdd,
       20.5 * 14.5},
      {"square turned by 30 degrees", rotatedSquare(20, 20, 10, std::numbers::pi / 6),
       FillRule::NonZero, 400},
      {"square turned by 45 degrees", rotatedSquare(20.3, 19.7, 8, std::numbers::pi / 4),
       FillRule::EvenOdd, 256},
      {"triangle",
       {{3.1, 35.7}, {20.4, 2.2}, {36.9, 30.05}},
       FillRule::NonZero,
       std::fabs((20.4 - 3.1) * (30.05 - 35.7) - (36.9 - 3.1) * (2.2 - 35.7)) / 2},
      // The pentagon in the middle winds twice: in under nonzero, out under
      // even-odd.
      {"star, nonzero", star(20, 20, 18), FillRule::NonZero, -1, starCrossings(20, 20, 18)},
      {"star, even-odd", star(20, 20, 18), FillRule::EvenOdd, -1, starCrossings(20, 20, 18)},
      {"square partly left of and above the raster",
       {{-10, -7.5}, {12.5, -7.5}, {12.5, 15}, {-10, 15}},
       FillRule::NonZero,
       12.5 * 15},
      {"square partly right of and below the raster",
       {{30.5, 30}, {55, 30}, {55, 52}, {30.5, 52}},
       FillRule::NonZero,
       9.5 * 10},
      {"triangle across the left side", {{-30, 20}, {10, 5}, {10, 35}}, FillRule::NonZero, -1},
      {"sliver a tenth of a pixel wide",
       {{7.45, 2}, {7.55, 2}, {7.55, 38}, {7.45, 38}},
       FillRule::NonZero,
       3.6},
      {"sliver a twentieth of a pixel high, slanted",
       {{2, 9.5}, {38, 10.5}, {38, 10.55}, {2, 9.55}},
       FillRule::NonZero,
       1.8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<double> got = rasterised(c.shape, c.rule);
    const std::vector<double> want = sampled(c.shape, c.rule);
    double total = 0, worst = 0;
    for (std::size_t i = 0; i < got.size(); ++i) {
      total += got[i];
      if (!c.crossings.empty() && std::any_of(c.crossings.begin(), c.crossings.end(), [&](P q) {
            return std::abs(int(q.x) - int(i % kSide)) <= 1 &&
                   std::abs(int(q.y) - int(i / kSide)) <= 1;
          }))
        continue;
      worst = std::max(worst, std::fabs(got[i] - want[i]));
    }
    // 1/32 from the samples, half a level from rounding to 8 bits.
    EXPECT_LE(worst, 1.0 / 32 + 0.5 / 255);
    if (c.area >= 0) {
      EXPECT_NEAR(total, c.area, 0.002 * c.area + 0.1);
    }
  }
}

TEST(RasterCoverage, TheStarsMiddleIsFilledOnlyUnderNonzero) {
  const std::vector<double> nonzero = rasterised(star(20, 20, 18), FillRule::NonZero);
  const std::vector<double> evenOdd = rasterised(star(20, 20, 18), FillRule::EvenOdd);
  EXPECT_DOUBLE_EQ(nonzero[20 * kSide + 20], 1.0);
  EXPECT_DOUBLE_EQ(evenOdd[20 * kSide + 20], 0.0);
  EXPECT_DOUBLE_EQ(evenOdd[10 * kSide + 20], 1.0) << "a point of the star";
}

// Every operation of a recording drawn by the rasteriser over white, as the
// comparison benchmark draws them.
Raster ours(GpImage* image, int width, int height) {
  const MetafileContent& content = *asMetafile(image)->content;
  const Affine base = rectToRect(content.frame(), GpRectF{0, 0, REAL(width), REAL(height)});
  std::vector<std::uint32_t> pixels(std::size_t(width) * height, kWhite);
  Coverage c;
  for (const Op& op : content.ops) {
    c.reset(ClipBox{0, 0, width, height});
    ARGB color = 0;
    FillRule rule = FillRule::NonZero;
    if (const auto* f = std::get_if<FillOp>(&op)) {
      platform::raster::addFill(c, f->path, base.after(f->state->transform));
      color = f->brush.color;
      if (f->path.view().fillMode != FillModeWinding) rule = FillRule::EvenOdd;
    } else if (const auto* s = std::get_if<StrokeOp>(&op)) {
      platform::raster::addStroke(c, s->path, *s->pen, base.after(s->state->transform));
      color = s->pen->color;
    }
    platform::raster::SolidOver over(reinterpret_cast<unsigned char*>(pixels.data()),
                                     std::size_t(width) * 4, color);
    c.sweep(rule, over);
  }
  return {width, height, pixels};
}

// Pixels further apart than antialiasing explains, and the largest gap.
int beyondAntialiasing(const Raster& a, const Raster& b, int& worst) {
  int count = 0;
  worst = 0;
  for (std::size_t i = 0; i < a.pixels.size(); ++i) {
    const int d = wpgtest::colorDistance(a.pixels[i], b.pixels[i]);
    worst = std::max(worst, d);
    count += d > 32;
  }
  return count;
}

TEST(RasterStrokes, JoinsAndCapsMatchCairosWithinAntialiasing) {
  struct Case {
    const char* what;
    LineJoin join;
    LineCap start, end;
    DashStyle dash;
    REAL width;
    bool closed;
    // Steps shorter than half the pen, on whole pixels: the sides of the
    // joins cross beyond them.
    bool shortSteps = false;
  };
  const Case cases[] = {
      {"miter joins, flat caps", LineJoinMiter, LineCapFlat, LineCapFlat, DashStyleSolid, 7, false},
      {"bevel joins, square caps", LineJoinBevel, LineCapSquare, LineCapSquare, DashStyleSolid, 7,
       false},
      {"round joins, round caps", LineJoinRound, LineCapRound, LineCapRound, DashStyleSolid, 7,
       false},
      {"a round start and a triangle end", LineJoinMiter, LineCapRound, LineCapTriangle,
       DashStyleSolid, 9, false},
      {"closed, miter joins", LineJoinMiter, LineCapFlat, LineCapFlat, DashStyleSolid, 6, true},
      {"dashes", LineJoinMiter, LineCapFlat, LineCapFlat, DashStyleDash, 3, false},
      {"hairline", LineJoinMiter, LineCapFlat, LineCapFlat, DashStyleSolid, 0.5, false},
      {"short steps, wide pen", LineJoinMiter, LineCapFlat, LineCapFlat, DashStyleSolid, 10, false,
       true},
  };
  // A zigzag with a sharp turn (beyond the miter limit), a right angle and
  // a shallow one, and a curve.
  const GpPointF zigzag[] = {{10, 80}, {30, 20}, {34, 80}, {60, 80}, {75, 40}, {90, 35}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Recording r(100, 100);
    Pen pen = makePen(0xff203040, c.width);
    GdipSetPenLineJoin(pen.get(), c.join);
    GdipSetPenLineCap197819(pen.get(), c.start, c.end, DashCapFlat);
    GdipSetPenDashStyle(pen.get(), c.dash);
    GpPath* path = nullptr;
    GdipCreatePath(FillModeAlternate, &path);
    if (c.shortSteps) {
      const GpPointF steps[] = {{20, 60}, {60, 60}, {62, 50}, {64, 60}, {90, 60}};
      GdipAddPathLine2(path, steps, 5);
    } else {
      GdipAddPathLine2(path, zigzag, 6);
      const GpPointF curve[] = {{90, 35}, {95, 60}, {60, 95}, {40, 92}};
      GdipAddPathBeziers(path, curve, 4);
    }
    if (c.closed) GdipClosePathFigure(path);
    GdipDrawPath(r.g(), pen.get(), path);
    GdipDeletePath(path);
    GpImage* picture = r.finish();
    const Raster cairo = render(picture, 100, 100);
    const Raster own = ours(picture, 100, 100);
    int worst = 0;
    // Measured: at most 18 isolated pixels at corners and ends, where cairo samples
    // 15 rows a pixel and we take the exact area; a missing or wrong cap or
    // join differs in far more.
    EXPECT_LE(beyondAntialiasing(cairo, own, worst), 20) << "worst " << worst;
    // The body of the line, and just beyond its start, where the cap is.
    if (!c.shortSteps) {
      EXPECT_TRUE(PixelNear(own, 60, 80, cairo.at(60, 80), 4));
      EXPECT_TRUE(PixelNear(own, 9, 82, cairo.at(9, 82), 24)) << "the start cap";
    }
  }
}

TEST(RasterStrokes, TheStopIsAskedInsideALongStrokeAndEndsIt) {
  Recording r(100, 100);
  Pen pen = makePen(kBlack, 2);
  std::vector<GpPointF> points;
  for (int i = 0; i < 2000; ++i)
    points.push_back({REAL(i % 2 == 0 ? 20 : 80), REAL(10 + i * 0.04)});
  GdipDrawLines(r.g(), pen.get(), points.data(), static_cast<INT>(points.size()));
  const MetafileContent& content = *asMetafile(r.finish())->content;
  const StrokeOp* stroke = nullptr;
  for (const Op& op : content.ops)
    if (const auto* s = std::get_if<StrokeOp>(&op)) stroke = s;
  ASSERT_NE(stroke, nullptr);

  Coverage c;
  c.reset(ClipBox{0, 0, 100, 100});
  int asked = 0;
  EXPECT_TRUE(platform::raster::addStroke(
      c, stroke->path, *stroke->pen, stroke->state->transform, [&] { return ++asked, true; }, 256));
  EXPECT_GE(asked, 1999 / 256) << "once for every 256 elements";
  const std::size_t whole = c.cells();

  for (const int late : {1, 5}) {
    SCOPED_TRACE(late);
    c.reset(ClipBox{0, 0, 100, 100});
    asked = 0;
    EXPECT_FALSE(platform::raster::addStroke(
        c, stroke->path, *stroke->pen, stroke->state->transform, [&] { return ++asked < late; },
        256));
    EXPECT_EQ(asked, late) << "nothing is asked once it has answered false";
    EXPECT_LT(c.cells(), whole) << "the rest of the stroke is left out";
  }
}

}  // namespace
