// SPDX-License-Identifier: MIT
// Stroke geometry: how far a stroke reaches, and the cap shapes of the ends
// cairo cannot cap itself.
#include "platform/graphics/stroke.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace platform::graphics {

StrokeMetrics strokeMetrics(const PenData& pen, double scale) {
  StrokeMetrics m;
  m.width = pen.width;
  if (scale > 0 && m.width * scale < 1) m.width = 1 / scale;
  // Wider than any surface: the stroke covers it all the same, and cairo's
  // fixed-point arithmetic stays in range.
  constexpr double kMaxDeviceWidth = 1 << 20;
  if (scale > 0 && m.width * scale > kMaxDeviceWidth) m.width = kMaxDeviceWidth / scale;
  m.dashes = penDashPattern(pen);
  double period = 0;
  for (double& d : m.dashes) period += d *= m.width;
  // Finer dashes read as a solid line, and would cost a segment each
  // however long the line.
  if (period * scale < 2) m.dashes.clear();
  return m;
}

bool penNeedsOwnCaps(const PenData& pen) {
  if (!penDashPattern(pen).empty()) return false;  // dash ends take the dash cap
  return pen.startCap != pen.endCap || pen.startCap == LineCapTriangle;
}

namespace {

// Adds the cap shape of one open figure end at p, t pointing out of the
// figure (unit length), for a line of the given width.
void appendCap(CapOutline& out, LineCap cap, double px, double py, double tx, double ty,
               double width) {
  const double h = width / 2, nx = -ty * h, ny = tx * h;
  switch (cap) {
    case LineCapSquare:
      out.moveTo(px + nx, py + ny);
      out.lineTo(px + nx + tx * h, py + ny + ty * h);
      out.lineTo(px - nx + tx * h, py - ny + ty * h);
      out.lineTo(px - nx, py - ny);
      out.close();
      break;
    case LineCapRound: out.circle(px, py, h); break;
    case LineCapTriangle:
      out.moveTo(px + nx, py + ny);
      out.lineTo(px + tx * h, py + ty * h);
      out.lineTo(px - nx, py - ny);
      out.close();
      break;
    default: break;
  }
}

}  // namespace

void appendFigureCaps(CapOutline& out, PathView path, const PenData& pen, double width) {
  const std::size_t n = path.points.size();
  std::size_t start = 0;
  auto unit = [](double x, double y, double& ux, double& uy) {
    double len = std::hypot(x, y);
    if (len == 0) return false;
    ux = x / len, uy = y / len;
    return true;
  };
  while (start < n) {
    std::size_t end = start;
    bool closed = (path.types[start] & kPointCloseFigure) != 0;
    while (!closed && end + 1 < n && (path.types[end + 1] & kPointTypeMask) != kPointStart) {
      ++end;
      closed = (path.types[end] & kPointCloseFigure) != 0;
    }
    if (!closed && end > start) {
      // The first and last points that differ from the ends give the tangents.
      const GpPointF a = path.points[start], z = path.points[end];
      double tx, ty;
      for (std::size_t k = start + 1; k <= end; ++k)
        if (unit(a.X - path.points[k].X, a.Y - path.points[k].Y, tx, ty)) {
          appendCap(out, figureCap(pen, true), a.X, a.Y, tx, ty, width);
          break;
        }
      for (std::size_t k = end; k-- > start;)
        if (unit(z.X - path.points[k].X, z.Y - path.points[k].Y, tx, ty)) {
          appendCap(out, figureCap(pen, false), z.X, z.Y, tx, ty, width);
          break;
        }
    }
    start = end + 1;
  }
}

// The extent of a stroke in device units, from the path's own segments so
// that its cost follows the path's size. A curve's extreme box grown by half
// the device width covers its body; every on-curve point grown by the same
// covers straight bodies and joins; a miter tip reaches further along its
// corner's outer bisector while within the miter limit (beyond it the join
// is bevelled). The ends of an open figure reach as their cap does: flat
// ones only sideways, square ones also half a width on, round ones a
// half-width disc.
bool strokeBounds(PathView path, const PenData& pen, const Affine& t, double& x0, double& y0,
                  double& x1, double& y1) {
  // Strokes are at least one device pixel wide.
  const double half = std::max(0.5, pen.width / 2.0 * t.maxScale());
  const bool miter = pen.join == LineJoinMiter || pen.join == LineJoinMiterClipped;
  bool any = false;
  auto add = [&](double x, double y, double r) {
    if (!any) {
      x0 = x - r, y0 = y - r, x1 = x + r, y1 = y + r;
      any = true;
      return;
    }
    x0 = std::min(x0, x - r), y0 = std::min(y0, y - r);
    x1 = std::max(x1, x + r), y1 = std::max(y1, y + r);
  };

  // One figure's on-curve points with the tangent arriving at and leaving
  // each (zero where a segment has no length).
  struct Vertex {
    double x, y, inX = 0, inY = 0, outX = 0, outY = 0;
  };
  std::vector<Vertex> figure;
  // One allocation for the usual short figure rather than one per doubling:
  // strokes are recorded by the hundred thousand. Long figures grow as usual.
  figure.reserve(std::min<std::size_t>(path.points.size(), 64));
  auto direction = [](double fx, double fy, double tx, double ty, double& dx, double& dy) {
    dx = tx - fx, dy = ty - fy;
    double len = std::hypot(dx, dy);
    if (len > 0) dx /= len, dy /= len;
    return len > 0;
  };
  auto finish = [&](bool closed) {
    const std::size_t n = figure.size();
    if (n == 0) return;
    if (closed && n > 1) {
      // The closing line, and the corner where it meets the first segment.
      Vertex& first = figure.front();
      Vertex& last = figure.back();
      double dx, dy;
      if (direction(last.x, last.y, first.x, first.y, dx, dy)) {
        last.outX = dx, last.outY = dy;
        first.inX = dx, first.inY = dy;
      } else {
        first.inX = last.inX, first.inY = last.inY;
      }
    }
    for (std::size_t i = 0; i < n; ++i) {
      const Vertex& v = figure[i];
      const bool isEnd = !closed && (i == 0 || i + 1 == n);
      if (isEnd && n > 1) {
        // Pointing out of the figure at this end.
        double tx = i == 0 ? -v.outX : v.inX, ty = i == 0 ? -v.outY : v.inY;
        const LineCap cap = figureCap(pen, i == 0);
        if ((tx != 0 || ty != 0) && cap != LineCapRound) {
          const double on = cap == LineCapSquare ? half : 0;
          add(v.x - ty * half + tx * on, v.y + tx * half + ty * on, 0);
          add(v.x + ty * half + tx * on, v.y - tx * half + ty * on, 0);
          if (cap == LineCapTriangle) add(v.x + tx * half, v.y + ty * half, 0);
          continue;
        }
      }
      add(v.x, v.y, half);
      if (!miter || isEnd) continue;
      const double ux = v.inX, uy = v.inY, vx = v.outX, vy = v.outY;
      if ((ux == 0 && uy == 0) || (vx == 0 && vy == 0)) continue;
      // The turn's half-angle gives the miter length: half / sin(theta / 2).
      double cosTheta = std::clamp(-(ux * vx + uy * vy), -1.0, 1.0);
      double sinHalf = std::sqrt((1 - cosTheta) / 2);
      if (sinHalf <= 0 || 1 / sinHalf > pen.miterLimit) continue;
      double bx = ux - vx, by = uy - vy, lb = std::hypot(bx, by);  // outward
      if (lb == 0) continue;
      double reach = half / sinHalf;
      add(v.x + bx / lb * reach, v.y + by / lb * reach, 0);
    }
    figure.clear();
  };

  const std::size_t n = path.points.size();
  auto at = [&](std::size_t i, double& x, double& y) {
    t.apply(path.points[i].X, path.points[i].Y, x, y);
  };
  bool closed = false;
  for (std::size_t i = 0; i < n; ++i) {
    const std::uint8_t type = path.types[i] & kPointTypeMask;
    if (type == kPointStart || figure.empty()) {
      finish(closed);
      Vertex v{};
      at(i, v.x, v.y);
      figure.push_back(v);
      closed = (path.types[i] & kPointCloseFigure) != 0;
      continue;
    }
    Vertex& prev = figure.back();
    Vertex v{};
    if (type == kPointBezier && i + 2 < n) {
      double c1x, c1y, c2x, c2y;
      at(i, c1x, c1y);
      at(i + 1, c2x, c2y);
      at(i + 2, v.x, v.y);
      double lx = std::min(prev.x, v.x), hx = std::max(prev.x, v.x);
      double ly = std::min(prev.y, v.y), hy = std::max(prev.y, v.y);
      cubicExtent(prev.x, c1x, c2x, v.x, lx, hx);
      cubicExtent(prev.y, c1y, c2y, v.y, ly, hy);
      add(lx, ly, half);
      add(hx, hy, half);
      // Tangents run to the first control point that differs.
      if (!direction(prev.x, prev.y, c1x, c1y, prev.outX, prev.outY) &&
          !direction(prev.x, prev.y, c2x, c2y, prev.outX, prev.outY))
        direction(prev.x, prev.y, v.x, v.y, prev.outX, prev.outY);
      if (!direction(c2x, c2y, v.x, v.y, v.inX, v.inY) &&
          !direction(c1x, c1y, v.x, v.y, v.inX, v.inY))
        direction(prev.x, prev.y, v.x, v.y, v.inX, v.inY);
      i += 2;
    } else {
      at(i, v.x, v.y);
      direction(prev.x, prev.y, v.x, v.y, prev.outX, prev.outY);
      v.inX = prev.outX, v.inY = prev.outY;
    }
    figure.push_back(v);
    closed = (path.types[i] & kPointCloseFigure) != 0;
    if (closed) {
      finish(true);
      closed = false;
    }
  }
  finish(closed);
  return any;
}

}  // namespace platform::graphics
