// SPDX-License-Identifier: MIT
// The figure records of version-2 pictures: polylines, polysplines,
// polycurves, rectangles and arcs.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <new>

#include "filter/stream/vstream.h"
#include "filter/wpg2/wpg2.h"

namespace glib {

namespace {

constexpr double kPi = 3.14159265358979323846;

// Point counts are 16-bit, so a list holds at most 3 x 65535 + 1 points
// (about 1.5 MB); a failed allocation draws nothing.
std::unique_ptr<GpPointF[]> allocatePoints(std::uint32_t count) {
  return std::unique_ptr<GpPointF[]>(new (std::nothrow) GpPointF[count]);
}

bool drawn(std::uint16_t flags) { return (flags & (WPG2::kFlagFill | WPG2::kFlagFrame)) != 0; }

// Angle in degrees of a direction, counted towards positive y.
double angleOf(double dx, double dy) { return std::atan2(dy, dx) * 180.0 / kPi; }

// The sweep from one angle to another in the direction of growing angles, in (0, 360].
double sweepBetween(double from, double to) {
  double sweep = std::fmod(to - from, 360.0);
  if (sweep <= 0) sweep += 360.0;
  return sweep;
}

}  // namespace

void WPG2::handlePolyline(bool spline) {
  const std::uint16_t flags = readObjectAttributes();
  if (!drawn(flags)) return;

  const std::uint32_t count = pointsToRead(stream->readWord());
  auto points = allocatePoints(count + 1);
  if (!points) return;
  for (std::uint32_t i = 0; i < count; ++i) points[i] = readPoint();
  separateFirstPoints(points.get(), count);
  std::uint32_t used = count;
  // A filled figure of its own is closed for its outline too; a member of a
  // compound polygon closes only when the compound is closed, since the
  // compound's fill closes its figures by itself.
  const bool closes = (flags & kFlagClosed) != 0 || ((flags & kFlagFill) != 0 && !compoundOpen());
  if (closes && count != 0) points[used++] = points[0];

  const GpPointF* list = points.get();
  const INT n = static_cast<INT>(used);
  paintPath(flags, [list, n, spline](GpPath* path) {
    return spline ? GdipAddPathCurve(path, list, n) : GdipAddPathLine2(path, list, n);
  });
}

void WPG2::handlePolycurve() {
  const std::uint16_t flags = readObjectAttributes();
  if (!drawn(flags)) return;

  const bool closed = (flags & kFlagClosed) != 0;
  std::uint32_t nodes = stream->readWord();
  if (nodes == 0) return;  // no figure, and nothing past the count is read
  // n nodes take 3n - 1 points, one more when closed.
  const std::uint32_t wanted = 3 * nodes - 1 + (closed ? 1 : 0);
  const std::uint32_t granted = pointsToRead(wanted);
  if (granted < wanted) nodes = (granted + 1 - (closed ? 1 : 0)) / 3;
  if (nodes == 0) return;
  auto points = allocatePoints(3 * nodes + 1);
  if (!points) return;

  // Each node comes as its incoming control point, the node, its outgoing
  // control point; a Bezier chain starts at a node, so the first incoming
  // control point is read first and used (if at all) to close the chain.
  const GpPointF firstIncoming = readPoint();
  std::uint32_t count = 0;
  for (std::uint32_t i = 0; i + 1 < nodes; ++i) {
    points[count++] = readPoint();  // node i
    points[count++] = readPoint();  // its outgoing control point
    points[count++] = readPoint();  // node i + 1's incoming control point
  }
  points[count++] = readPoint();  // the last node
  if (closed) {
    points[count++] = readPoint();  // its outgoing control point
    points[count++] = firstIncoming;
    points[count++] = points[0];
  }
  separateFirstPoints(points.get(), count);

  const GpPointF* list = points.get();
  const INT n = static_cast<INT>(count);
  const auto beziers = [list, n](GpPath* path) { return GdipAddPathBeziers(path, list, n); };

  if (compoundOpen()) {
    paintPath(flags, beziers);
    return;
  }

  const bool fill = (flags & kFlagFill) != 0;
  const bool frame = (flags & kFlagFrame) != 0;
  if (!closed && !fill) {
    auto pen = makePen();
    graphics()->check(GdipDrawBeziers(graphics()->get(), pen->get(), list, n));
    return;
  }

  platform::graphics::Path path;
  GpPath* native = nullptr;
  path.check(GdipCreatePath(FillModeAlternate, &native));
  path.reset(native);
  path.check(beziers(native));
  if (fill) {
    if (auto brush = makeBrush(native); brush && brush->get() != nullptr)
      graphics()->check(GdipFillPath(graphics()->get(), brush->get(), native));
  }
  if (frame) {
    auto pen = makePen();
    if (closed)
      graphics()->check(GdipDrawBeziers(graphics()->get(), pen->get(), list, n));
    else
      graphics()->check(GdipDrawPath(graphics()->get(), pen->get(), native));
  }
}

void WPG2::handleRectangle() {
  const std::uint16_t flags = readObjectAttributes();
  if (!drawn(flags)) return;

  const GpPointF a = readPoint();
  const GpPointF b = readPoint();
  const REAL x = std::min(a.X, b.X);
  const REAL y = std::min(a.Y, b.Y);
  const REAL width = std::fabs(b.X - a.X);
  const REAL height = std::fabs(b.Y - a.Y);

  // The corner radii follow the corners when the record holds them (every
  // rectangle of the clip-art collection does: grid lines of its
  // backgrounds end on the rounded edge); older records stop at the corners.
  const std::uint64_t radiiSize = precision == 1 ? 8 : 4;
  double rx = 0, ry = 0;
  if (stream->tell() + radiiSize <= recordDataEnd) {
    const std::uint32_t ux = readUnsignedCoordinate();
    const std::uint32_t uy = readUnsignedCoordinate();
    // The radii scale with the object as its axes do.
    rx = ux * std::hypot(transform.sx.value(), transform.ky.value());
    ry = uy * std::hypot(transform.kx.value(), transform.sy.value());
  }
  rx = std::min<double>(rx, width / 2);
  ry = std::min<double>(ry, height / 2);
  if (!(rx > 0 && ry > 0)) {
    paintPath(flags, [=](GpPath* path) { return GdipAddPathRectangle(path, x, y, width, height); });
    return;
  }
  const auto w = static_cast<REAL>(2 * rx), h = static_cast<REAL>(2 * ry);
  paintPath(flags, [=](GpPath* path) {
    // The way a plain rectangle runs: along the edge of smallest y first.
    Status status = GdipAddPathArc(path, x, y, w, h, 180, 90);
    if (status == Ok) status = GdipAddPathArc(path, x + width - w, y, w, h, 270, 90);
    if (status == Ok) status = GdipAddPathArc(path, x + width - w, y + height - h, w, h, 0, 90);
    if (status == Ok) status = GdipAddPathArc(path, x, y + height - h, w, h, 90, 90);
    if (status == Ok) status = GdipClosePathFigure(path);
    return status;
  });
}

void WPG2::handleArc() {
  const std::uint16_t flags = readObjectAttributes();
  if (!drawn(flags)) return;

  const std::int32_t cx = readCoordinate();
  const std::int32_t cy = readCoordinate();
  const std::uint32_t rx = readUnsignedCoordinate();
  const std::uint32_t ry = readUnsignedCoordinate();
  const std::uint32_t startX = readUnsignedCoordinate();
  const std::uint32_t startY = readUnsignedCoordinate();
  const std::uint32_t endX = readUnsignedCoordinate();
  const std::uint32_t endY = readUnsignedCoordinate();

  // The ellipse stays axis-aligned: its centre and radii follow the mapped
  // ends of its axes.
  const auto mapped = [this](double x, double y) {
    return transform.apply(static_cast<float>(x), static_cast<float>(y));
  };
  const double radiusXIn = rx;
  const double radiusYIn = ry;
  const GpPointF ends[4] = {mapped(cx + radiusXIn, cy), mapped(cx, cy + radiusYIn),
                            mapped(cx - radiusXIn, cy), mapped(cx, cy - radiusYIn)};
  const double mx = (double{ends[0].X} + ends[1].X + ends[2].X + ends[3].X) / 4;
  const double my = (double{ends[0].Y} + ends[1].Y + ends[2].Y + ends[3].Y) / 4;
  const double radiusX = std::hypot(ends[0].X - mx, ends[0].Y - my);
  const double radiusY = std::hypot(ends[1].X - mx, ends[1].Y - my);
  const REAL left = static_cast<REAL>(mx - radiusX);
  const REAL top = static_cast<REAL>(my - radiusY);
  const REAL width = static_cast<REAL>(2 * radiusX);
  const REAL height = static_cast<REAL>(2 * radiusY);

  const bool closed = (flags & kFlagClosed) != 0;
  const bool full = startX == endX && startY == endY;
  if (closed && full) {
    paintPath(flags,
              [=](GpPath* path) { return GdipAddPathEllipse(path, left, top, width, height); });
    return;
  }

  // Arcs and pies. The start and end points are offsets from the centre (in
  // real files a full ellipse carries the negated centre, the offset of the
  // origin), so they are signed once compared. Angles count towards growing
  // y, which is counter-clockwise in the upright picture; flag 0x0800 runs
  // the other way, and a mirroring transform reverses both.
  const auto angleTo = [&](std::uint32_t ox, std::uint32_t oy) {
    const GpPointF p = mapped(cx + static_cast<double>(static_cast<std::int16_t>(ox)),
                              cy + static_cast<double>(static_cast<std::int16_t>(oy)));
    return angleOf(p.X - mx, p.Y - my);
  };
  const double startAngle = angleTo(startX, startY);
  const double endAngle = angleTo(endX, endY);
  const bool reversed = ((flags & kFlagClockwise) != 0) != transform.mirrors();
  const REAL start = static_cast<REAL>(startAngle);
  const REAL sweep = static_cast<REAL>(reversed ? -sweepBetween(endAngle, startAngle)
                                                : sweepBetween(startAngle, endAngle));

  if (closed) {
    paintPath(flags, [=](GpPath* path) {
      return GdipAddPathPie(path, left, top, width, height, start, sweep);
    });
  } else {
    // An open arc bounds no area: it is outlined only.
    paintPath(static_cast<std::uint16_t>(flags & ~kFlagFill), [=](GpPath* path) {
      return GdipAddPathArc(path, left, top, width, height, start, sweep);
    });
  }
}

}  // namespace glib
