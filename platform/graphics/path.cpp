// SPDX-License-Identifier: MIT
// Path flat calls and path geometry.
#include "platform/graphics/path.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <memory>
#include <new>

#include "platform/graphics/matrix.h"
#include "platform/graphics/pen.h"

namespace platform::graphics {
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int kMaxFlattenDepth = 10;

bool finite(REAL v) { return std::isfinite(v); }
bool finitePoints(const GpPointF* p, INT n) {
  for (INT i = 0; i < n; ++i)
    if (!finite(p[i].X) || !finite(p[i].Y)) return false;
  return true;
}

void addPoint(PathData& path, GpPointF p, std::uint8_t type) {
  path.points.push_back(p);
  path.types.push_back(type);
}

// The parametric angle of the ellipse point that lies at true angle `angle`
// (radians) from the centre, on the same turn as `angle`.
double parametricAngle(double angle, double rx, double ry) {
  if (rx == 0 || ry == 0) return angle;
  double t = std::atan2(rx * std::sin(angle), ry * std::cos(angle));
  double d = std::remainder(t - angle, 2 * kPi);  // |d| < pi/2
  return angle + d;
}

void flattenBezier(const GpPointF p[4], double tolerance, std::vector<GpPointF>& out, int depth) {
  double dx = p[3].X - p[0].X, dy = p[3].Y - p[0].Y;
  double len = std::hypot(dx, dy);
  auto dist = [&](GpPointF q) -> double {
    if (len == 0) return std::hypot(q.X - p[0].X, q.Y - p[0].Y);
    return std::fabs((q.X - p[0].X) * dy - (q.Y - p[0].Y) * dx) / len;
  };
  // The depth bound keeps a curve at 1024 segments however large the file
  // makes it.
  if (depth >= kMaxFlattenDepth || (dist(p[1]) <= tolerance && dist(p[2]) <= tolerance)) {
    out.push_back(p[3]);
    return;
  }
  auto mid = [](GpPointF a, GpPointF b) { return GpPointF{(a.X + b.X) / 2, (a.Y + b.Y) / 2}; };
  GpPointF ab = mid(p[0], p[1]), bc = mid(p[1], p[2]), cd = mid(p[2], p[3]);
  GpPointF abc = mid(ab, bc), bcd = mid(bc, cd), m = mid(abc, bcd);
  GpPointF left[4] = {p[0], ab, abc, m}, right[4] = {m, bcd, cd, p[3]};
  flattenBezier(left, tolerance, out, depth + 1);
  flattenBezier(right, tolerance, out, depth + 1);
}

}  // namespace

// The count, the fill mode, then count points and count types.
struct SharedPath::Block {
  std::atomic<std::uint32_t> refs{1};
  std::uint32_t count = 0;
  FillMode fillMode = FillModeAlternate;

  GpPointF* points() { return reinterpret_cast<GpPointF*>(this + 1); }
  std::uint8_t* types() { return reinterpret_cast<std::uint8_t*>(points() + count); }
};
SharedPath::SharedPath(const PathData& data) {
  static_assert(sizeof(Block) % alignof(GpPointF) == 0, "points follow the header aligned");
  const std::size_t n = data.points.size();
  if (n > UINT32_MAX || data.types.size() != n) throw std::bad_alloc();
  void* raw = ::operator new(sizeof(Block) + n * (sizeof(GpPointF) + 1));
  block_ = new (raw) Block;
  block_->count = static_cast<std::uint32_t>(n);
  block_->fillMode = data.fillMode;
  std::uninitialized_copy(data.points.begin(), data.points.end(), block_->points());
  std::uninitialized_copy(data.types.begin(), data.types.end(), block_->types());
}

SharedPath::SharedPath(const SharedPath& other) noexcept : block_(other.block_) {
  if (block_ != nullptr) block_->refs.fetch_add(1, std::memory_order_relaxed);
}

SharedPath::~SharedPath() {
  if (block_ == nullptr || block_->refs.fetch_sub(1, std::memory_order_acq_rel) != 1) return;
  block_->~Block();
  ::operator delete(block_);
}

PathView SharedPath::view() const {
  if (block_ == nullptr) return {};
  return {{block_->points(), block_->count}, {block_->types(), block_->count}, block_->fillMode};
}

bool SharedPath::holds(const PathData& data) const {
  if (block_ == nullptr) return false;
  const std::size_t n = block_->count;
  if (data.points.size() != n || data.types.size() != n || data.fillMode != block_->fillMode)
    return false;
  return n == 0 || (std::memcmp(data.points.data(), block_->points(), n * sizeof(GpPointF)) == 0 &&
                    std::memcmp(data.types.data(), block_->types(), n) == 0);
}

void pathBeginSegment(PathData& path, GpPointF first) {
  if (path.startNewFigure || path.points.empty()) {
    addPoint(path, first, kPointStart);
    path.startNewFigure = false;
    return;
  }
  GpPointF last = path.points.back();
  if (last.X != first.X || last.Y != first.Y) addPoint(path, first, kPointLine);
}

void pathCloseFigure(PathData& path) {
  if (!path.types.empty() && !path.startNewFigure) path.types.back() |= kPointCloseFigure;
  path.startNewFigure = true;
}

void appendArcBeziers(PathData& path, double x, double y, double w, double h, double startAngle,
                      double sweepAngle) {
  double rx = w / 2, ry = h / 2, cx = x + rx, cy = y + ry;
  sweepAngle = std::clamp(sweepAngle, -360.0, 360.0);
  // Whole turns are dropped first: at file-sized angles the sum below would
  // lose the sweep to rounding.
  startAngle = std::fmod(startAngle, 360.0);
  double a0 = startAngle * kPi / 180, a1 = (startAngle + sweepAngle) * kPi / 180;
  double t0 = parametricAngle(a0, rx, ry), t1 = parametricAngle(a1, rx, ry);
  if (std::fabs(sweepAngle) >= 360) t1 = t0 + (sweepAngle > 0 ? 2 * kPi : -2 * kPi);
  auto at = [&](double t) {
    return GpPointF{static_cast<REAL>(cx + rx * std::cos(t)),
                    static_cast<REAL>(cy + ry * std::sin(t))};
  };
  pathBeginSegment(path, at(t0));
  int pieces = std::max(1, static_cast<int>(std::ceil(std::fabs(t1 - t0) / (kPi / 2) - 1e-9)));
  double step = (t1 - t0) / pieces;
  double k = 4.0 / 3.0 * std::tan(step / 4);
  for (int i = 0; i < pieces; ++i) {
    double s = t0 + i * step, e = s + step;
    GpPointF c1{static_cast<REAL>(cx + rx * (std::cos(s) - k * std::sin(s))),
                static_cast<REAL>(cy + ry * (std::sin(s) + k * std::cos(s)))};
    GpPointF c2{static_cast<REAL>(cx + rx * (std::cos(e) + k * std::sin(e))),
                static_cast<REAL>(cy + ry * (std::sin(e) - k * std::cos(e)))};
    addPoint(path, c1, kPointBezier);
    addPoint(path, c2, kPointBezier);
    addPoint(path, at(e), kPointBezier);
  }
}

std::vector<FlatFigure> flattenPath(PathView path, const Affine& transform, double tolerance) {
  std::vector<FlatFigure> figures;
  const std::size_t n = path.points.size();
  for (std::size_t i = 0; i < n;) {
    FlatFigure fig;
    fig.points.push_back(transform.apply(path.points[i]));
    std::size_t j = i + 1;
    bool closed = (path.types[i] & kPointCloseFigure) != 0;
    while (j < n && !closed && (path.types[j] & kPointTypeMask) != kPointStart) {
      if ((path.types[j] & kPointTypeMask) == kPointBezier && j + 2 < n) {
        GpPointF seg[4] = {fig.points.back(), transform.apply(path.points[j]),
                           transform.apply(path.points[j + 1]),
                           transform.apply(path.points[j + 2])};
        flattenBezier(seg, tolerance, fig.points, 0);
        closed = (path.types[j + 2] & kPointCloseFigure) != 0;
        j += 3;
      } else {
        fig.points.push_back(transform.apply(path.points[j]));
        closed = (path.types[j] & kPointCloseFigure) != 0;
        ++j;
      }
    }
    fig.closed = closed;
    figures.push_back(std::move(fig));
    i = j;
  }
  return figures;
}

void cubicExtent(double p0, double p1, double p2, double p3, double& lo, double& hi) {
  const double a = -p0 + 3 * p1 - 3 * p2 + p3, b = 2 * (p0 - 2 * p1 + p2), c = p1 - p0;
  double roots[2];
  int n = 0;
  if (std::fabs(a) < 1e-12) {
    if (b != 0) roots[n++] = -c / b;
  } else {
    double d = b * b - 4 * a * c;
    if (d >= 0) {
      double sq = std::sqrt(d);
      roots[n++] = (-b + sq) / (2 * a);
      roots[n++] = (-b - sq) / (2 * a);
    }
  }
  for (int i = 0; i < n; ++i) {
    double t = roots[i];
    if (!(t > 0 && t < 1)) continue;
    double u = 1 - t;
    double v = u * u * u * p0 + 3 * u * u * t * p1 + 3 * u * t * t * p2 + t * t * t * p3;
    lo = std::min(lo, v);
    hi = std::max(hi, v);
  }
}

bool pathBounds(PathView path, const Affine& transform, double& x0, double& y0, double& x1,
                double& y1) {
  const std::size_t n = path.points.size();
  if (n == 0) return false;
  auto at = [&](std::size_t i, double& x, double& y) {
    transform.apply(path.points[i].X, path.points[i].Y, x, y);
  };
  at(0, x0, y0);
  x1 = x0, y1 = y0;
  double px = x0, py = y0;  // the previous on-curve point
  for (std::size_t i = 0; i < n; ++i) {
    double x, y;
    if ((path.types[i] & kPointTypeMask) == kPointBezier && i + 2 < n && i > 0) {
      double cx1, cy1, cx2, cy2;
      at(i, cx1, cy1);
      at(i + 1, cx2, cy2);
      at(i + 2, x, y);
      cubicExtent(px, cx1, cx2, x, x0, x1);
      cubicExtent(py, cy1, cy2, y, y0, y1);
      i += 2;
    } else {
      at(i, x, y);
    }
    x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
    px = x, py = y;
  }
  return true;
}

}  // namespace platform::graphics

using namespace platform::graphics;

extern "C" {

Status GdipCreatePath(FillMode mode, GpPath** path) {
  if (path == nullptr) return InvalidParameter;
  *path = nullptr;
  if (mode != FillModeAlternate && mode != FillModeWinding) return InvalidParameter;
  *path = new (std::nothrow) GpPath{};
  if (*path == nullptr) return OutOfMemory;
  (*path)->data.fillMode = mode;
  return Ok;
}

Status GdipDeletePath(GpPath* path) {
  if (path == nullptr) return InvalidParameter;
  delete path;
  return Ok;
}

Status GdipResetPath(GpPath* path) {
  if (path == nullptr) return InvalidParameter;
  path->data.clear();
  path->data.fillMode = FillModeAlternate;
  return Ok;
}

Status GdipGetPointCount(GpPath* path, INT* count) {
  if (path == nullptr || count == nullptr) return InvalidParameter;
  *count = static_cast<INT>(path->data.points.size());
  return Ok;
}

Status GdipAddPathLine(GpPath* path, REAL x1, REAL y1, REAL x2, REAL y2) {
  if (path == nullptr || !finite(x1) || !finite(y1) || !finite(x2) || !finite(y2))
    return InvalidParameter;
  pathBeginSegment(path->data, {x1, y1});
  addPoint(path->data, {x2, y2}, kPointLine);
  return Ok;
}

Status GdipAddPathLine2(GpPath* path, const GpPointF* points, INT count) {
  if (path == nullptr || points == nullptr || count < 1 || !finitePoints(points, count))
    return InvalidParameter;
  pathBeginSegment(path->data, points[0]);
  for (INT i = 1; i < count; ++i) addPoint(path->data, points[i], kPointLine);
  return Ok;
}

Status GdipAddPathArc(GpPath* path, REAL x, REAL y, REAL width, REAL height, REAL startAngle,
                      REAL sweepAngle) {
  if (path == nullptr || !finite(x) || !finite(y) || !finite(width) || !finite(height) ||
      !finite(startAngle) || !finite(sweepAngle) || width <= 0 || height <= 0)
    return InvalidParameter;
  appendArcBeziers(path->data, x, y, width, height, startAngle, sweepAngle);
  return Ok;
}

Status GdipAddPathPie(GpPath* path, REAL x, REAL y, REAL width, REAL height, REAL startAngle,
                      REAL sweepAngle) {
  if (path == nullptr || !finite(x) || !finite(y) || !finite(width) || !finite(height) ||
      !finite(startAngle) || !finite(sweepAngle) || width <= 0 || height <= 0)
    return InvalidParameter;
  PathData& d = path->data;
  pathCloseFigure(d);
  addPoint(d, {x + width / 2, y + height / 2}, kPointStart);
  d.startNewFigure = false;
  appendArcBeziers(d, x, y, width, height, startAngle, sweepAngle);
  pathCloseFigure(d);
  return Ok;
}

Status GdipAddPathEllipse(GpPath* path, REAL x, REAL y, REAL width, REAL height) {
  if (path == nullptr || !finite(x) || !finite(y) || !finite(width) || !finite(height))
    return InvalidParameter;
  pathCloseFigure(path->data);
  appendArcBeziers(path->data, x, y, width, height, 0, 360);
  pathCloseFigure(path->data);
  return Ok;
}

Status GdipAddPathRectangle(GpPath* path, REAL x, REAL y, REAL width, REAL height) {
  if (path == nullptr || !finite(x) || !finite(y) || !finite(width) || !finite(height))
    return InvalidParameter;
  if (width <= 0 || height <= 0) return Ok;  // an empty rectangle adds no figure
  PathData& d = path->data;
  pathCloseFigure(d);
  addPoint(d, {x, y}, kPointStart);
  addPoint(d, {x + width, y}, kPointLine);
  addPoint(d, {x + width, y + height}, kPointLine);
  addPoint(d, {x, y + height}, kPointLine);
  d.startNewFigure = false;
  pathCloseFigure(d);
  return Ok;
}

Status GdipAddPathPolygon(GpPath* path, const GpPointF* points, INT count) {
  if (path == nullptr || points == nullptr || count < 3 || !finitePoints(points, count))
    return InvalidParameter;
  PathData& d = path->data;
  pathCloseFigure(d);
  addPoint(d, points[0], kPointStart);
  for (INT i = 1; i < count; ++i) addPoint(d, points[i], kPointLine);
  d.startNewFigure = false;
  pathCloseFigure(d);
  return Ok;
}

Status GdipAddPathBeziers(GpPath* path, const GpPointF* points, INT count) {
  if (path == nullptr || points == nullptr || count < 4 || (count - 1) % 3 != 0 ||
      !finitePoints(points, count))
    return InvalidParameter;
  pathBeginSegment(path->data, points[0]);
  for (INT i = 1; i < count; ++i) addPoint(path->data, points[i], kPointBezier);
  return Ok;
}

// A cardinal spline of tension 0.5: each segment becomes one Bézier whose
// control points follow the chord of the neighbouring points.
Status GdipAddPathCurve(GpPath* path, const GpPointF* points, INT count) {
  if (path == nullptr || points == nullptr || count < 2 || !finitePoints(points, count))
    return InvalidParameter;
  constexpr double kFactor = 0.5 / 3.0;
  PathData& d = path->data;
  pathBeginSegment(d, points[0]);
  for (INT i = 0; i + 1 < count; ++i) {
    GpPointF p0 = points[i > 0 ? i - 1 : 0], p1 = points[i], p2 = points[i + 1],
             p3 = points[i + 2 < count ? i + 2 : count - 1];
    addPoint(d,
             {static_cast<REAL>(p1.X + kFactor * (p2.X - p0.X)),
              static_cast<REAL>(p1.Y + kFactor * (p2.Y - p0.Y))},
             kPointBezier);
    addPoint(d,
             {static_cast<REAL>(p2.X - kFactor * (p3.X - p1.X)),
              static_cast<REAL>(p2.Y - kFactor * (p3.Y - p1.Y))},
             kPointBezier);
    addPoint(d, p2, kPointBezier);
  }
  return Ok;
}

Status GdipClosePathFigure(GpPath* path) {
  if (path == nullptr) return InvalidParameter;
  pathCloseFigure(path->data);
  return Ok;
}

Status GdipStartPathFigure(GpPath* path) {
  if (path == nullptr) return InvalidParameter;
  path->data.startNewFigure = true;  // the current figure stays open
  return Ok;
}

Status GdipGetPathWorldBounds(GpPath* path, GpRectF* bounds, const GpMatrix* matrix,
                              const GpPen* pen) {
  if (path == nullptr || bounds == nullptr) return InvalidParameter;
  Affine t = matrix ? matrix->affine : Affine{};
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  if (!pathBounds(path->data, t, x0, y0, x1, y1)) {
    *bounds = {0, 0, 0, 0};
    return Ok;
  }
  if (pen != nullptr) {
    double half = penHalfExtent(pen->data) * t.maxScale();
    x0 -= half;
    y0 -= half;
    x1 += half;
    y1 += half;
  }
  *bounds = {static_cast<REAL>(x0), static_cast<REAL>(y0), static_cast<REAL>(x1 - x0),
             static_cast<REAL>(y1 - y0)};
  return Ok;
}

Status GdipGetPathWorldBoundsI(GpPath* path, GpRect* bounds, const GpMatrix* matrix,
                               const GpPen* pen) {
  if (bounds == nullptr) return InvalidParameter;
  GpRectF f{};
  Status s = GdipGetPathWorldBounds(path, &f, matrix, pen);
  if (s != Ok) return s;
  // The smallest integer rectangle that holds the bounds.
  double x0 = std::floor(f.X), y0 = std::floor(f.Y);
  double x1 = std::ceil(double(f.X) + f.Width), y1 = std::ceil(double(f.Y) + f.Height);
  constexpr double kLo = -2147483648.0, kHi = 2147483647.0;
  if (x0 < kLo || y0 < kLo || x1 > kHi || y1 > kHi || x1 - x0 > kHi || y1 - y0 > kHi)
    return ValueOverflow;
  *bounds = {static_cast<INT>(x0), static_cast<INT>(y0), static_cast<INT>(x1 - x0),
             static_cast<INT>(y1 - y0)};
  return Ok;
}

}  // extern "C"
