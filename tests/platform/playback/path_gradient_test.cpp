// SPDX-License-Identifier: MIT
// Path gradients on raster output are painted by our own fan rasteriser;
// they must look like cairo's mesh rendering of the same fan, which vector
// outputs keep, within antialiasing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/graphics/path_gradient_fan.h"
#include "platform/graphics/premultiply.h"
#include "platform/playback/path_gradient_paint.h"
#include "tests/support/pixels.h"

namespace {

using namespace platform::graphics;

constexpr int kSide = 96;

PathData polygon(const std::vector<GpPointF>& points) {
  PathData path;
  for (std::size_t i = 0; i < points.size(); ++i) {
    path.points.push_back(points[i]);
    path.types.push_back(i == 0 ? kPointStart : kPointLine);
  }
  path.types.back() |= kPointCloseFigure;
  return path;
}

// n points round (cx, cy), the radius alternating between r0 and r1.
PathData star(int n, double r0, double r1, double cx = 48, double cy = 48) {
  std::vector<GpPointF> pts;
  for (int i = 0; i < n; ++i) {
    const double t = 2 * M_PI * i / n, r = i % 2 ? r1 : r0;
    pts.push_back(
        {static_cast<REAL>(cx + r * std::cos(t)), static_cast<REAL>(cy + r * std::sin(t))});
  }
  return polygon(pts);
}

PathData ellipse() {
  PathData path;
  appendArcBeziers(path, 10, 20, 76, 50, 0, 360);
  path.types.back() |= kPointCloseFigure;
  return path;
}

// A boundary that doubles back round the centre: its triangles overlap.
PathData zigzag() {
  return polygon({{10, 10}, {86, 20}, {20, 40}, {80, 60}, {12, 86}, {50, 30}, {70, 88}});
}

PathData twoFigures() {
  PathData path = star(5, 30, 30, 40, 40);
  PathData second = star(4, 25, 25, 60, 60);
  for (std::size_t i = 0; i < second.points.size(); ++i) {
    path.points.push_back(second.points[i]);
    path.types.push_back(second.types[i]);
  }
  return path;
}

std::vector<ARGB> rainbow(std::size_t n, ARGB alpha = 0xff000000u) {
  std::vector<ARGB> c;
  for (std::size_t i = 0; i < n; ++i)
    c.push_back(alpha | static_cast<ARGB>((i * 2654435761u) >> 8 & 0xffffff));
  return c;
}

struct Raster {
  std::vector<std::uint32_t> pixels;  // premultiplied
  std::uint32_t at(int x, int y) const { return wpgtest::pixelAt(pixels, kSide, x, y); }
};

BrushData pathGradient(BrushDetails&& details, ARGB centre = 0xffffffff) {
  BrushData b;
  b.kind = BrushKind::PathGradient;
  b.color = centre;
  b.more = std::make_shared<const BrushDetails>(std::move(details));
  return b;
}

// Fills the brush's own path through cr's matrix with the fan as the
// source, either ours or cairo's mesh.
Raster render(const BrushData& b, const cairo_matrix_t& m, bool mesh) {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kSide, kSide);
  cairo_t* cr = cairo_create(s);
  cairo_set_matrix(cr, &m);
  const std::vector<FanTriangle> fan = pathGradientFan(b, 0.25);
  for (const FlatFigure& f : flattenPath(b.details().path, Affine{}, 0.25)) {
    for (std::size_t i = 0; i < f.points.size(); ++i)
      (i ? cairo_line_to : cairo_move_to)(cr, f.points[i].X, f.points[i].Y);
    cairo_close_path(cr);
  }
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
  if (mesh) {
    cairo_pattern_t* p = pathGradientMesh(b, fan);
    cairo_set_source(cr, p);
    cairo_pattern_destroy(p);
  } else {
    setPathGradientSource(cr, b, fan);
  }
  cairo_fill(cr);
  cairo_destroy(cr);
  cairo_surface_flush(s);
  Raster r;
  const int stride = cairo_image_surface_get_stride(s);
  for (int y = 0; y < kSide; ++y) {
    const auto* row =
        reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(s) + y * stride);
    r.pixels.insert(r.pixels.end(), row, row + kSide);
  }
  cairo_surface_destroy(s);
  return r;
}

// How far a pixel of one rendering lies outside the range its 3 x 3
// neighbourhood spans in the other, in the worst channel: colours that
// agree within a pixel's shift give 0.
int outsideNeighbourhood(const Raster& a, const Raster& b, int x, int y) {
  int worst = 0;
  for (int shift : {0, 8, 16, 24}) {
    int lo = 255, hi = 0;
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx) {
        const int px = std::clamp(x + dx, 0, kSide - 1), py = std::clamp(y + dy, 0, kSide - 1);
        const int v = int(b.at(px, py) >> shift & 0xff);
        lo = std::min(lo, v), hi = std::max(hi, v);
      }
    const int v = int(a.at(x, y) >> shift & 0xff);
    worst = std::max({worst, lo - v, v - hi});
  }
  return worst;
}

struct Segment {
  double x0, y0, x1, y1;
};

// The sides of every triangle of the fan, on the device.
std::vector<Segment> fanEdges(const BrushData& b, const cairo_matrix_t& m) {
  std::vector<Segment> edges;
  auto device = [&m](GpPointF p, double& x, double& y) {
    x = p.X, y = p.Y;
    cairo_matrix_transform_point(&m, &x, &y);
  };
  for (const FanTriangle& t : pathGradientFan(b, 0.25)) {
    double cx, cy, ax, ay, bx, by;
    device(b.details().center, cx, cy), device(t.a, ax, ay), device(t.b, bx, by);
    edges.push_back({cx, cy, ax, ay});
    edges.push_back({ax, ay, bx, by});
  }
  return edges;
}

double distanceTo(const Segment& s, double x, double y) {
  const double dx = s.x1 - s.x0, dy = s.y1 - s.y0, len = dx * dx + dy * dy;
  const double t = len > 0 ? std::clamp(((x - s.x0) * dx + (y - s.y0) * dy) / len, 0.0, 1.0) : 0;
  return std::hypot(s.x0 + t * dx - x, s.y0 + t * dy - y);
}

struct Case {
  const char* what;
  PathData path;
  std::vector<ARGB> surround;
  ARGB centre;
  cairo_matrix_t matrix;
};

TEST(PathGradient, RasterMatchesCairosMeshWithinAntialiasing) {
  cairo_matrix_t identity, turned, shrunk;
  cairo_matrix_init_identity(&identity);
  cairo_matrix_init_translate(&turned, 48, 48);
  cairo_matrix_rotate(&turned, 0.6);
  cairo_matrix_scale(&turned, 0.9, 1.1);
  cairo_matrix_translate(&turned, -48, -48);
  cairo_matrix_init_scale(&shrunk, 0.4, 0.4);
  // clang-format off
  const Case cases[] = {
      {"square, one surround colour", polygon({{8, 8}, {88, 8}, {88, 88}, {8, 88}}), {0xff0000ff},
       0xffff0000, identity},
      {"star, a colour per point", star(24, 44, 20), rainbow(24), 0xffffffff, identity},
      {"ellipse of curves, fewer colours than points", ellipse(), rainbow(5), 0xff202020, identity},
      {"overlapping triangles", zigzag(), rainbow(7), 0xff00ff00, identity},
      {"translucent colours", star(12, 44, 30), rainbow(12, 0x80000000u), 0x40ffffff, identity},
      {"two figures", twoFigures(), rainbow(9), 0xffffff00, identity},
      {"turned and stretched", star(16, 40, 25), rainbow(16), 0xff000000, turned},
      {"scaled down", star(10, 100, 60, 110, 110), rainbow(10), 0xff8080ff, shrunk},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    BrushDetails d;
    d.path = SharedPath(c.path);
    double sx = 0, sy = 0;
    for (const GpPointF& p : c.path.points) sx += p.X, sy += p.Y;
    d.center = {static_cast<REAL>(sx / c.path.points.size()),
                static_cast<REAL>(sy / c.path.points.size())};
    d.surround = c.surround;
    const BrushData b = pathGradient(std::move(d), c.centre);
    const Raster ours = render(b, c.matrix, false), mesh = render(b, c.matrix, true);
    // cairo's mesh rasteriser draws each patch a little beyond its sides
    // (later patches then cover their neighbours' first pixel) and samples
    // up to about a pixel off centre: within a pixel and a half of a
    // triangle's side the two may differ, and elsewhere they agree within a
    // pixel's shift; the antialiasing of the colour field.
    const std::vector<Segment> edges = fanEdges(b, c.matrix);
    int compared = 0, worst = 0;
    for (int y = 0; y < kSide; ++y) {
      for (int x = 0; x < kSide; ++x) {
        bool nearEdge = false;
        for (const Segment& e : edges) nearEdge = nearEdge || distanceTo(e, x + 0.5, y + 0.5) < 1.5;
        if (nearEdge) continue;
        ++compared;
        worst = std::max({worst, outsideNeighbourhood(ours, mesh, x, y),
                          outsideNeighbourhood(mesh, ours, x, y)});
      }
    }
    EXPECT_GT(compared, 500);
    EXPECT_LE(worst, 4);
  }
}

// Each boundary point takes the colour of its nearest path point, however
// long the path: a search per point that scanned every path point made long
// paths cost their square, and was cut off above 1024 points.
TEST(PathGradient, SurroundColoursFollowTheNearestPathPoint) {
  for (int n : {6, 3000}) {
    SCOPED_TRACE(n);
    BrushDetails d;
    d.path = SharedPath(star(n, 40, 38));
    d.center = {48, 48};
    d.surround = rainbow(n);
    d.surround.pop_back();  // the last entry given serves the last two points
    const std::vector<ARGB> surround = d.surround;
    const std::vector<FanTriangle> fan = pathGradientFan(pathGradient(std::move(d)), 0.25);
    ASSERT_EQ(fan.size(), std::size_t(n));
    for (int i = 0; i < n; ++i) {
      const ARGB want = surround[std::min<std::size_t>(i, surround.size() - 1)];
      ASSERT_EQ(fan[i].colorA, want) << "point " << i;
      ASSERT_EQ(fan[(i + n - 1) % n].colorB, want) << "point " << i;
    }
  }
  // A repeated point keeps the first one's colour.
  BrushDetails d;
  d.path = SharedPath(polygon({{0, 0}, {10, 0}, {10, 10}, {0, 0}}));
  d.surround = {0xff000001, 0xff000002, 0xff000003, 0xff000004};
  const std::vector<FanTriangle> fan = pathGradientFan(pathGradient(std::move(d)), 0.25);
  ASSERT_EQ(fan.size(), 4u);
  EXPECT_EQ(fan[3].colorA, 0xff000001u);
}

}  // namespace
