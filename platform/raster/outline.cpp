// SPDX-License-Identifier: MIT
// Fill and stroke outlines for the sparse rasteriser. A stroke's figure is
// one closed outline: its left side forward, the end cap, its right side
// back and the start cap. The inner side of a join runs through the vertex,
// so the outline's winding is that of the segments' rectangles and the
// joins' wedges laid side by side, and the nonzero rule fills their union.
#include "platform/raster/outline.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "platform/graphics/stroke.h"

namespace platform::raster {
namespace {

using graphics::Affine;
using graphics::PathView;
using graphics::PenData;

struct Point {
  double x, y;
};

// Segments for a cubic so that the chords stay within tol of the curve.
int curveSteps(Point p0, Point p1, Point p2, Point p3, double tol) {
  const double ax = p0.x - 2 * p1.x + p2.x, ay = p0.y - 2 * p1.y + p2.y;
  const double bx = p1.x - 2 * p2.x + p3.x, by = p1.y - 2 * p2.y + p3.y;
  const double dd = std::sqrt(std::max(ax * ax + ay * ay, bx * bx + by * by));
  const double n = std::ceil(std::sqrt(0.75 * dd / tol));
  if (!(n >= 1)) return 1;
  return static_cast<int>(std::min(n, 4096.0));
}

void appendCurve(std::vector<Point>& out, Point p0, Point p1, Point p2, Point p3, double tol) {
  const int n = curveSteps(p0, p1, p2, p3, tol);
  for (int k = 1; k <= n; ++k) {
    const double t = double(k) / n, u = 1 - t;
    const double a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
    out.push_back(
        {a * p0.x + b * p1.x + c * p2.x + d * p3.x, a * p0.y + b * p1.y + c * p2.y + d * p3.y});
  }
}

// Walks the figures of path as polylines (curves flattened, points mapped
// by map first), calling figure(points, closed, elements) for each.
template <class Map, class Figure>
void forEachFigure(PathView path, double tol, Map&& map, Figure&& figure) {
  // Kept between calls: pictures stroke their figures by the thousand.
  thread_local std::vector<Point> points;
  const std::size_t n = path.points.size();
  std::size_t i = 0;
  while (i < n) {
    points.clear();
    points.push_back(map(path.points[i]));
    bool closed = (path.types[i] & graphics::kPointCloseFigure) != 0;
    std::size_t elements = 0;
    std::size_t j = i + 1;
    while (!closed && j < n &&
           (path.types[j] & graphics::kPointTypeMask) != graphics::kPointStart) {
      if ((path.types[j] & graphics::kPointTypeMask) == graphics::kPointBezier && j + 2 < n) {
        appendCurve(points, points.back(), map(path.points[j]), map(path.points[j + 1]),
                    map(path.points[j + 2]), tol);
        j += 2;
      } else {
        points.push_back(map(path.points[j]));
      }
      ++elements;
      closed = (path.types[j] & graphics::kPointCloseFigure) != 0;
      ++j;
    }
    if (!figure(points, closed, elements)) return;
    i = j;
  }
}

// A closed outline in world space, its edges mapped to the device as they
// are added.
class Outline {
 public:
  Outline(Coverage& out, const Affine& t) : out_(out), t_(t) {}
  void point(double x, double y) {
    double dx, dy;
    t_.apply(x, y, dx, dy);
    if (any_) {
      out_.line(lastX_, lastY_, dx, dy);
    } else {
      firstX_ = dx, firstY_ = dy, any_ = true;
    }
    lastX_ = dx, lastY_ = dy;
  }
  void close() {
    if (any_) out_.line(lastX_, lastY_, firstX_, firstY_);
    any_ = false;
  }

 private:
  Coverage& out_;
  const Affine& t_;
  bool any_ = false;
  double firstX_ = 0, firstY_ = 0, lastX_ = 0, lastY_ = 0;
};

struct Direction {
  double x, y, len;
};

struct Pen {
  double half;
  ::LineJoin join;
  double miterLimit;
  ::LineCap startCap, endCap;
  double arcStep;  // radians between points of round joins and caps
};

// Adds the arc of radius r around c from angle a0 by sweep (radians),
// without its first point.
void arc(Outline& o, const Pen& pen, Point c, double a0, double sweep) {
  const int steps = std::max(1, static_cast<int>(std::ceil(std::fabs(sweep) / pen.arcStep)));
  for (int k = 1; k <= steps; ++k) {
    const double a = a0 + sweep * k / steps;
    o.point(c.x + pen.half * std::cos(a), c.y + pen.half * std::sin(a));
  }
}

// The join at v on the left of travel, from the side of the segment coming
// in along (ux, uy) to that of the one leaving along (vx, vy), both unit,
// of lengths lenIn and lenOut.
void join(Outline& o, const Pen& pen, Point v, double ux, double uy, double vx, double vy,
          double lenIn, double lenOut) {
  const double h = pen.half;
  const double ax = -uy * h, ay = ux * h, bx = -vy * h, by = vx * h;
  const double cross = ux * vy - uy * vx, dot = ux * vx + uy * vy;
  if (cross > 0 || (cross == 0 && dot > 0)) {
    // The inner side, or no turn. Where the two sides meet within both
    // segments the outline turns there, so nothing overlaps; otherwise it
    // runs through the vertex, and the overlap is inside the stroke.
    if (cross > 0 && 1 + dot > 1e-9 && cross * h <= (1 + dot) * std::min(lenIn, lenOut)) {
      const double k = 1 / (1 + dot);
      o.point(v.x + (ax + bx) * k, v.y + (ay + by) * k);
      return;
    }
    o.point(v.x + ax, v.y + ay);
    if (cross > 0) o.point(v.x, v.y);
    o.point(v.x + bx, v.y + by);
    return;
  }
  o.point(v.x + ax, v.y + ay);
  switch (pen.join) {
    case ::LineJoinRound: {
      const double a0 = std::atan2(ay, ax);
      double sweep = std::atan2(by, bx) - a0;
      while (sweep > 0) sweep -= 2 * std::numbers::pi;
      arc(o, pen, v, a0, sweep);
      return;
    }
    case ::LineJoinBevel: break;
    default:
      // Within the limit while 1 / sin(half the angle between them) is.
      if (2 <= pen.miterLimit * pen.miterLimit * (1 + dot) && 1 + dot > 0) {
        const double k = 1 / (1 + dot);
        o.point(v.x + (ax + bx) * k, v.y + (ay + by) * k);
      }
      break;
  }
  o.point(v.x + bx, v.y + by);
}

// The cap at end p of a figure leaving along unit (tx, ty), from the left
// side to the right side of that direction.
void cap(Outline& o, const Pen& pen, ::LineCap kind, Point p, double tx, double ty) {
  const double h = pen.half, nx = -ty * h, ny = tx * h;
  o.point(p.x + nx, p.y + ny);
  switch (kind) {
    case ::LineCapSquare:
      o.point(p.x + nx + tx * h, p.y + ny + ty * h);
      o.point(p.x - nx + tx * h, p.y - ny + ty * h);
      break;
    case ::LineCapRound: arc(o, pen, p, std::atan2(ny, nx), -std::numbers::pi); return;
    case ::LineCapTriangle: o.point(p.x + tx * h, p.y + ty * h); break;
    default: break;
  }
  o.point(p.x - nx, p.y - ny);
}

// Counts the outline's vertices and asks keepGoing after every `every`.
struct Ticker {
  const KeepGoing& keepGoing;
  std::size_t every, count = 0;
  bool stopped = false;
  bool tick() {
    if (!keepGoing || ++count < every) return !stopped;
    count = 0;
    if (!stopped && !keepGoing()) stopped = true;
    return !stopped;
  }
};

// Strokes one polyline with no repeated points; false when the ticker
// stopped it.
bool strokePolyline(Coverage& out, const Affine& t, const Pen& pen, const std::vector<Point>& p,
                    bool closed, Ticker& ticker) {
  const std::size_t n = p.size();
  Outline o(out, t);
  if (n == 1) {
    // A figure of no length shows its caps, facing along x.
    if (pen.startCap == ::LineCapRound || pen.startCap == ::LineCapSquare) {
      cap(o, pen, pen.startCap, p[0], 1, 0);
      cap(o, pen, pen.startCap, p[0], -1, 0);
      o.close();
    }
    return ticker.tick();
  }
  // Unit direction and length of the segment from i to i + 1 (cyclic).
  thread_local std::vector<Direction> d;
  d.resize(n);
  const std::size_t segments = closed ? n : n - 1;
  for (std::size_t i = 0; i < segments; ++i) {
    const Point a = p[i], b = p[(i + 1) % n];
    const double len = std::sqrt((b.x - a.x) * (b.x - a.x) + (b.y - a.y) * (b.y - a.y));
    d[i] = {(b.x - a.x) / len, (b.y - a.y) / len, len};
  }
  if (closed) {
    for (std::size_t i = 0; i < n; ++i) {
      const Direction in = d[(i + n - 1) % n], leave = d[i];
      join(o, pen, p[i], in.x, in.y, leave.x, leave.y, in.len, leave.len);
      if (!ticker.tick()) return false;
    }
    o.close();
    for (std::size_t k = n; k-- > 0;) {
      const Direction in = d[k], leave = d[(k + n - 1) % n];
      join(o, pen, p[k], -in.x, -in.y, -leave.x, -leave.y, in.len, leave.len);
    }
    o.close();
    return true;
  }
  const double h = pen.half;
  o.point(p[0].x - d[0].y * h, p[0].y + d[0].x * h);
  for (std::size_t i = 1; i + 1 < n; ++i) {
    join(o, pen, p[i], d[i - 1].x, d[i - 1].y, d[i].x, d[i].y, d[i - 1].len, d[i].len);
    if (!ticker.tick()) return false;
  }
  cap(o, pen, pen.endCap, p[n - 1], d[n - 2].x, d[n - 2].y);
  for (std::size_t i = n - 1; i-- > 1;)
    join(o, pen, p[i], -d[i].x, -d[i].y, -d[i - 1].x, -d[i - 1].y, d[i].len, d[i - 1].len);
  cap(o, pen, pen.startCap, p[0], -d[0].x, -d[0].y);
  o.close();
  return ticker.tick();
}

void dropRepeats(std::vector<Point>& p, bool& closed) {
  std::size_t kept = 0;
  for (std::size_t i = 0; i < p.size(); ++i)
    if (kept == 0 || p[i].x != p[kept - 1].x || p[i].y != p[kept - 1].y) p[kept++] = p[i];
  p.resize(kept);
  if (closed && kept > 1 && p.front().x == p.back().x && p.front().y == p.back().y) p.pop_back();
  if (p.size() < 3 && closed) {
    // Closed over fewer than three points: the way there and back.
    if (p.size() == 2) p.push_back(p[0]);
    closed = false;
  }
}

// Cuts a polyline into its dashes (on lengths at even places of dashes),
// calling dash(points) for each; the pattern starts afresh at each figure.
template <class Dash>
void forEachDash(const std::vector<Point>& p, bool closed, const std::vector<double>& dashes,
                 Dash&& dash) {
  std::vector<Point> current, first;
  std::size_t index = 0;
  double left = dashes[0];
  bool on = true, firstOpen = true, startedOn = true;
  current.push_back(p[0]);
  const std::size_t n = p.size(), segments = closed ? n : n - 1;
  for (std::size_t i = 0; i < segments; ++i) {
    Point a = p[i];
    const Point b = p[(i + 1) % n];
    double len = std::sqrt((b.x - a.x) * (b.x - a.x) + (b.y - a.y) * (b.y - a.y));
    while (len > 0) {
      const double step = std::min(left, len);
      const double f = step / len;
      a = {a.x + (b.x - a.x) * f, a.y + (b.y - a.y) * f};
      len -= step, left -= step;
      if (on) current.push_back(a);
      if (left <= 0) {
        if (on) {
          if (closed && firstOpen && startedOn)
            first = current;
          else
            dash(current);
        }
        firstOpen = false;
        on = !on;
        index = (index + 1) % dashes.size();
        left = dashes[index];
        current.clear();
        if (on) current.push_back(a);
      }
    }
    if (on && !current.empty() && (current.back().x != b.x || current.back().y != b.y))
      current.push_back(b);
  }
  if (on && closed && !first.empty()) {
    // The dash running over the start goes on into the first one.
    current.insert(current.end(), first.begin() + 1, first.end());
    dash(current);
  } else {
    if (on && current.size() > 1) dash(current);
    if (!first.empty()) dash(first);
  }
}

}  // namespace

void addFill(Coverage& out, PathView path, const Affine& t) {
  forEachFigure(
      path, kTolerance,
      [&](GpPointF q) {
        double x, y;
        t.apply(q.X, q.Y, x, y);
        return Point{x, y};
      },
      [&](const std::vector<Point>& points, bool, std::size_t) {
        for (std::size_t i = 0; i < points.size(); ++i) {
          const Point a = points[i], b = points[(i + 1) % points.size()];
          out.line(a.x, a.y, b.x, b.y);
        }
        return true;
      });
}

bool addStroke(Coverage& out, PathView path, const PenData& pen, const Affine& t,
               const KeepGoing& keepGoing, std::size_t every) {
  const double scale = t.scale();
  const graphics::StrokeMetrics metrics = graphics::strokeMetrics(pen, scale);
  Pen p;
  p.half = metrics.width / 2;
  p.join = pen.join;
  p.miterLimit = pen.miterLimit;
  const bool dashed = !metrics.dashes.empty();
  if (dashed) {
    // Dash ends take the dash cap; cairo has no triangles.
    ::LineCap c = graphics::figureCap(pen, true);
    if (c == ::LineCapTriangle) c = ::LineCapFlat;
    p.startCap = p.endCap = c;
  } else {
    p.startCap = graphics::figureCap(pen, true);
    p.endCap = graphics::figureCap(pen, false);
  }
  const double deviceHalf = p.half * t.maxScale();
  p.arcStep = deviceHalf > kTolerance ? 2 * std::acos(1 - kTolerance / deviceHalf) : 1.0;
  if (!(p.arcStep > 0.01)) p.arcStep = 0.01;
  const double maxScale = t.maxScale();
  const double tol = maxScale > 0 ? kTolerance / maxScale : kTolerance;
  Ticker ticker{keepGoing, every};
  forEachFigure(
      path, tol,
      [](GpPointF q) {
        return Point{q.X, q.Y};
      },
      [&](std::vector<Point>& points, bool closed, std::size_t) {
        dropRepeats(points, closed);
        if (points.empty()) return true;
        if (dashed && points.size() > 1) {
          forEachDash(points, closed, metrics.dashes, [&](std::vector<Point>& dash) {
            bool open = false;
            dropRepeats(dash, open);
            if (!ticker.stopped && !dash.empty()) strokePolyline(out, t, p, dash, false, ticker);
          });
          return !ticker.stopped;
        }
        return strokePolyline(out, t, p, points, closed, ticker);
      });
  return !ticker.stopped;
}

}  // namespace platform::raster
