// SPDX-License-Identifier: MIT
#include "platform/playback/path_gradient_paint.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/graphics/premultiply.h"

namespace platform::graphics {
namespace {

// Device pixels [x0, x1) x [y0, y1).
struct PixelRect {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  int width() const { return x1 - x0; }
  int height() const { return y1 - y0; }
};

// The device pixels the fill of cr's current path can touch inside its clip.
bool paintedPixels(cairo_t* cr, PixelRect& r) {
  double fx0, fy0, fx1, fy1, cx0, cy0, cx1, cy1;
  cairo_fill_extents(cr, &fx0, &fy0, &fx1, &fy1);
  cairo_clip_extents(cr, &cx0, &cy0, &cx1, &cy1);
  const double ux0 = std::max(fx0, cx0), uy0 = std::max(fy0, cy0);
  const double ux1 = std::min(fx1, cx1), uy1 = std::min(fy1, cy1);
  if (!(ux0 < ux1 && uy0 < uy1)) return false;
  double dx0 = INFINITY, dy0 = INFINITY, dx1 = -INFINITY, dy1 = -INFINITY;
  for (double x : {ux0, ux1}) {
    for (double y : {uy0, uy1}) {
      double dx = x, dy = y;
      cairo_user_to_device(cr, &dx, &dy);
      dx0 = std::min(dx0, dx), dx1 = std::max(dx1, dx);
      dy0 = std::min(dy0, dy), dy1 = std::max(dy1, dy);
    }
  }
  // The clip of an image surface lies within it, so these fit an int; the
  // check keeps a damaged matrix from saying otherwise.
  constexpr double kMaxSide = 1 << 24;
  if (!(dx0 > -kMaxSide && dy0 > -kMaxSide && dx1 < kMaxSide && dy1 < kMaxSide)) return false;
  r = {static_cast<int>(std::floor(dx0)), static_cast<int>(std::floor(dy0)),
       static_cast<int>(std::ceil(dx1)), static_cast<int>(std::ceil(dy1))};
  return r.width() > 0 && r.height() > 0;
}

struct Point {
  double x, y;
};

// Straight a, r, g, b: colours blend before alpha applies, as in cairo's
// mesh patterns, so a faint corner does not darken its neighbours.
struct Channels {
  double v[4];
};

Channels channelsOf(ARGB c) {
  return {{double(c >> 24), double(c >> 16 & 0xff), double(c >> 8 & 0xff), double(c & 0xff)}};
}

// The x extent of a triangle within the horizontal band [y0, y1]; false
// when the band misses it.
bool bandSpan(const Point (&p)[3], double y0, double y1, double& xl, double& xr) {
  xl = INFINITY, xr = -INFINITY;
  for (int e = 0; e < 3; ++e) {
    const Point& s = p[e];
    const Point& t = p[(e + 1) % 3];
    if (s.y >= y0 && s.y <= y1) xl = std::min(xl, s.x), xr = std::max(xr, s.x);
    if (s.y == t.y) continue;
    for (double y : {y0, y1}) {
      if ((y < s.y && y < t.y) || (y > s.y && y > t.y)) continue;
      const double x = s.x + (y - s.y) * (t.x - s.x) / (t.y - s.y);
      xl = std::min(xl, x), xr = std::max(xr, x);
    }
  }
  return xl <= xr;
}

// The first pixel at or after x in a row not yet painted (links with path
// halving; the row's last link is its end).
int unpainted(std::int32_t* links, int x) {
  while (links[x] != x) {
    links[x] = links[links[x]];
    x = links[x];
  }
  return x;
}

class FanRasteriser {
 public:
  FanRasteriser(std::uint32_t* pixels, int stride, const PixelRect& area)
      : pixels_(pixels), stride_(stride), area_(area) {}

  // Later triangles cover earlier ones, so they are painted first and each
  // pixel only once (links track what is painted). The triangles' pixel
  // centres come first; then the pixels they only touch, which the fill's
  // antialiased edge shows in part, take the colour of the nearest point of
  // the last triangle touching them. Bands of rows keep the links small
  // beside the raster.
  void paint(const Point& c, ARGB centre, const std::vector<Point>& a, const std::vector<Point>& b,
             const std::vector<FanTriangle>& fan) {
    const Channels cc = channelsOf(centre);
    const int w = area_.width();
    std::vector<Channels> ca, cb;
    ca.reserve(fan.size());
    cb.reserve(fan.size());
    for (const FanTriangle& t : fan)
      ca.push_back(channelsOf(t.colorA)), cb.push_back(channelsOf(t.colorB));
    constexpr int kBandRows = 64;
    std::vector<std::int32_t> links(std::size_t(w + 1) * kBandRows);
    for (int band = area_.y0; band < area_.y1; band += kBandRows) {
      const int bandEnd = std::min(area_.y1, band + kBandRows);
      for (int y = 0; y < bandEnd - band; ++y)
        for (int x = 0; x <= w; ++x) links[std::size_t(y) * (w + 1) + x] = x;
      for (bool touched : {false, true}) {
        for (std::size_t i = a.size(); i-- > 0;)
          triangle(c, a[i], b[i], cc, ca[i], cb[i], band, bandEnd, links.data(), touched);
      }
    }
  }

 private:
  void triangle(const Point& c, const Point& a, const Point& b, const Channels& cc,
                const Channels& ca, const Channels& cb, int band, int bandEnd, std::int32_t* links,
                bool touched) {
    // p = c + u (a - c) + v (b - c); the colour follows u and v.
    const double e1x = a.x - c.x, e1y = a.y - c.y, e2x = b.x - c.x, e2y = b.y - c.y;
    const double det = e1x * e2y - e1y * e2x;
    if (!(std::fabs(det) > 1e-12) || !std::isfinite(det)) return;
    const Point p[3] = {c, a, b};
    // Centres on a shared side belong to both triangles, so no seam of
    // unpainted pixels opens between neighbours; touched pixels are those
    // whose square meets the triangle.
    const double reach = touched ? 0.5 : 1e-6;
    // Clamped to just outside the area before any conversion to int.
    const double ymin = std::max(std::min({c.y, a.y, b.y}), area_.y0 - 2.0);
    const double ymax = std::min(std::max({c.y, a.y, b.y}), area_.y1 + 2.0);
    if (!(ymin <= ymax)) return;
    const int yFirst = std::max(band, static_cast<int>(std::ceil(ymin - 0.5 - reach)));
    const int yLast = std::min(bandEnd - 1, static_cast<int>(std::floor(ymax - 0.5 + reach)));
    const int w = area_.width();
    for (int y = yFirst; y <= yLast; ++y) {
      const double yc = y + 0.5;
      double xl, xr;
      if (!bandSpan(p, yc - (touched ? reach : 0), yc + (touched ? reach : 0), xl, xr)) continue;
      xl = std::max(xl, area_.x0 - 2.0), xr = std::min(xr, area_.x1 + 2.0);
      if (!(xl <= xr)) continue;
      const int xFirst = std::max(area_.x0, static_cast<int>(std::ceil(xl - 0.5 - reach)));
      const int xLast = std::min(area_.x1 - 1, static_cast<int>(std::floor(xr - 0.5 + reach)));
      if (xFirst > xLast) continue;
      std::uint32_t* row = pixels_ + std::ptrdiff_t(y - area_.y0) * stride_ - area_.x0;
      std::int32_t* rowLinks = links + std::size_t(y - band) * (w + 1);
      const double dy = yc - c.y;
      int x = unpainted(rowLinks, xFirst - area_.x0) + area_.x0;
      while (x <= xLast) {
        const double dx = x + 0.5 - c.x;
        const double u = std::clamp((dx * e2y - dy * e2x) / det, 0.0, 1.0);
        const double v = std::clamp((e1x * dy - e1y * dx) / det, 0.0, 1.0 - u);
        std::uint32_t straight = 0;
        for (int k = 0; k < 4; ++k) {
          const double value = cc.v[k] + u * (ca.v[k] - cc.v[k]) + v * (cb.v[k] - cc.v[k]);
          straight =
              straight << 8 | static_cast<std::uint32_t>(std::clamp(value, 0.0, 255.0) + 0.5);
        }
        row[x] = premultiply(straight);
        rowLinks[x - area_.x0] = x - area_.x0 + 1;
        x = unpainted(rowLinks, x - area_.x0 + 1) + area_.x0;
      }
    }
  }

  std::uint32_t* pixels_;
  int stride_;  // in pixels
  PixelRect area_;
};

}  // namespace

void setPathGradientSource(cairo_t* cr, const BrushData& brush,
                           const std::vector<FanTriangle>& fan) {
  PixelRect area;
  if (cairo_surface_get_type(cairo_get_target(cr)) != CAIRO_SURFACE_TYPE_IMAGE) {
    cairo_pattern_t* mesh = pathGradientMesh(brush, fan);
    cairo_set_source(cr, mesh);
    cairo_pattern_destroy(mesh);
    return;
  }
  if (!paintedPixels(cr, area)) {
    cairo_set_source_rgba(cr, 0, 0, 0, 0);
    return;
  }
  cairo_surface_t* surface =
      cairo_image_surface_create(CAIRO_FORMAT_ARGB32, area.width(), area.height());
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(surface);
    cairo_set_source_rgba(cr, 0, 0, 0, 0);
    return;
  }
  cairo_surface_flush(surface);
  auto* pixels = reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(surface));
  const int stride = cairo_image_surface_get_stride(surface) / 4;
  // Fresh image surfaces are cleared to transparent already.
  Point c{brush.details().center.X, brush.details().center.Y};
  cairo_user_to_device(cr, &c.x, &c.y);
  std::vector<Point> a, b;
  a.reserve(fan.size());
  b.reserve(fan.size());
  for (const FanTriangle& t : fan) {
    Point pa{t.a.X, t.a.Y}, pb{t.b.X, t.b.Y};
    cairo_user_to_device(cr, &pa.x, &pa.y);
    cairo_user_to_device(cr, &pb.x, &pb.y);
    a.push_back(pa);
    b.push_back(pb);
  }
  FanRasteriser(pixels, stride, area).paint(c, brush.color, a, b, fan);
  cairo_surface_mark_dirty(surface);

  cairo_pattern_t* p = cairo_pattern_create_for_surface(surface);
  cairo_surface_destroy(surface);
  // User space -> device -> this raster's pixels.
  cairo_matrix_t ctm, shift, m;
  cairo_get_matrix(cr, &ctm);
  cairo_matrix_init_translate(&shift, -area.x0, -area.y0);
  cairo_matrix_multiply(&m, &ctm, &shift);
  cairo_pattern_set_matrix(p, &m);
  cairo_pattern_set_filter(p, CAIRO_FILTER_NEAREST);
  cairo_pattern_set_extend(p, CAIRO_EXTEND_NONE);
  cairo_set_source(cr, p);
  cairo_pattern_destroy(p);
}

cairo_pattern_t* pathGradientMesh(const BrushData& brush, const std::vector<FanTriangle>& fan) {
  auto corner = [](cairo_pattern_t* p, unsigned i, ARGB c) {
    cairo_mesh_pattern_set_corner_color_rgba(p, i, (c >> 16 & 0xff) / 255.0,
                                             (c >> 8 & 0xff) / 255.0, (c & 0xff) / 255.0,
                                             (c >> 24) / 255.0);
  };
  cairo_pattern_t* p = cairo_pattern_create_mesh();
  for (const FanTriangle& t : fan) {
    cairo_mesh_pattern_begin_patch(p);
    cairo_mesh_pattern_move_to(p, brush.details().center.X, brush.details().center.Y);
    cairo_mesh_pattern_line_to(p, t.a.X, t.a.Y);
    cairo_mesh_pattern_line_to(p, t.b.X, t.b.Y);
    corner(p, 0, brush.color);
    corner(p, 1, t.colorA);
    corner(p, 2, t.colorB);
    corner(p, 3, brush.color);
    cairo_mesh_pattern_end_patch(p);
  }
  return p;
}

}  // namespace platform::graphics
