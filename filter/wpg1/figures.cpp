// SPDX-License-Identifier: MIT
// Version-1 figures, compound polygons and the matrix that places ellipses.
#include <cmath>
#include <cstdint>
#include <vector>

#include "filter/stream/little_endian.h"
#include "filter/stream/vstream.h"
#include "filter/wpg1/wpg1.h"

namespace glib {

namespace {

// Ellipse flags; the pie wins when both are set.
constexpr std::uint16_t kEllipsePie = 0x0001;
constexpr std::uint16_t kEllipseChord = 0x0002;

// TransformationMatrix flags.
constexpr std::uint16_t kMatrixPadded = 0x10;  // a word before the scales; implies both groups
constexpr std::uint16_t kMatrixScale = 0x08;
constexpr std::uint16_t kMatrixSkew = 0x04;
constexpr std::uint16_t kMatrixOffset = 0x02;

using stream_bytes::le16;

}  // namespace

std::vector<GpPointF> WPG1::readPoints(std::uint16_t count) {
  std::vector<GpPointF> points(count);
  std::vector<std::uint8_t> raw(std::size_t{count} * 4);
  if (count != 0) stream->read(raw.data(), 4, count);
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint8_t* p = &raw[i * 4];
    points[i].X = static_cast<REAL>(static_cast<std::int16_t>(le16(p)));
    points[i].Y = static_cast<REAL>(static_cast<std::int16_t>(le16(p + 2)));
  }
  separateFirstPoints(points.data(), points.size());
  return points;
}

std::uint16_t WPG1::pointsToRead(std::uint16_t count) {
  return static_cast<std::uint16_t>(
      WPGLoader::pointsToRead(count, stream->tell(), recordDataEnd, 4));
}

void WPG1::fillAndOutline(GpPath* path) {
  if (graphics() == nullptr) return;
  fillThenOutline(*graphics(), path, makeBrush(attributes, path).get(), makePen(attributes).get());
}

void WPG1::collected(Status status) {
  compoundPath.check(status);
  compoundPath.check(GdipClosePathFigure(compoundPath.get()));
}

void WPG1::handleLine() {
  clearPending();
  std::uint8_t data[8] = {};
  stream->read(data, sizeof data, 1);
  REAL x1 = le16(data);
  const REAL y1 = le16(data + 2);
  const REAL x2 = le16(data + 4);
  const REAL y2 = le16(data + 6);
  if (x1 == x2 && y1 == y2) x1 += kCoincidentNudge;
  if (collecting) {
    collected(GdipAddPathLine(compoundPath.get(), x1, y1, x2, y2));
    return;
  }
  if (graphics() == nullptr) return;
  auto pen = makePen(attributes);
  graphics()->check(GdipDrawLine(graphics()->get(), pen->get(), x1, y1, x2, y2));
}

void WPG1::handlePointList(std::uint8_t type) {
  if (type != kCurvedPolyline) clearPending();
  if (type == kCurvedPolyline) {
    std::uint8_t unused[4];
    stream->read(unused, sizeof unused, 1);
  }
  const std::uint16_t count = pointsToRead(stream->readWord());
  const std::vector<GpPointF> points = readPoints(count);
  const INT n = count;
  const GpPointF* p = points.data();

  if (collecting) {
    switch (type) {
      case kPolyline: collected(GdipAddPathLine2(compoundPath.get(), p, n)); break;
      case kPolygon: collected(GdipAddPathPolygon(compoundPath.get(), p, n)); break;
      default: collected(GdipAddPathBeziers(compoundPath.get(), p, n)); break;
    }
    return;
  }
  if (graphics() == nullptr) return;
  switch (type) {
    case kPolyline: {
      auto pen = makePen(attributes);
      graphics()->check(GdipDrawLines(graphics()->get(), pen->get(), p, n));
      break;
    }
    case kCurvedPolyline: {
      auto pen = makePen(attributes);
      graphics()->check(GdipDrawBeziers(graphics()->get(), pen->get(), p, n));
      break;
    }
    case kPolygon: {
      FigurePath path;
      path.check(GdipAddPathPolygon(path.get(), p, n));
      fillAndOutline(path.get());
      break;
    }
    default: {  // CurvedPolygon: filled as the open chain of curves it is
      FigurePath path;
      path.check(GdipAddPathBeziers(path.get(), p, n));
      fillAndOutline(path.get());
      break;
    }
  }
}

void WPG1::handleRectangle() {
  clearPending();
  std::uint8_t data[8] = {};
  stream->read(data, sizeof data, 1);
  const std::uint16_t x = le16(data);
  const std::uint16_t y = le16(data + 2);
  const std::uint16_t w = le16(data + 4);
  const std::uint16_t h = le16(data + 6);
  if (collecting) {
    collected(GdipAddPathRectangle(compoundPath.get(), x, y, w, h));
    return;
  }
  if (graphics() == nullptr) return;
  // No path: a plain fill is always solid here.
  auto brush = makeBrush(attributes, nullptr);
  graphics()->check(GdipFillRectangleI(graphics()->get(), brush->get(), x, y, w, h));
  auto pen = makePen(attributes);
  graphics()->check(GdipDrawRectangleI(graphics()->get(), pen->get(), x, y, w, h));
}

void WPG1::handleEllipse() {
  clearPending();
  std::uint8_t data[16] = {};
  stream->read(data, sizeof data, 1);
  const REAL cx = le16(data);
  const REAL cy = le16(data + 2);
  const REAL rx = le16(data + 4);
  const REAL ry = le16(data + 6);
  const std::uint16_t start = le16(data + 10);
  const std::uint16_t end = le16(data + 12);
  const std::uint16_t flags = le16(data + 14);

  const GpPointF centre = transform.apply(cx, cy);
  const REAL RX = static_cast<REAL>(std::fabs(transform.sx.value() * rx));
  const REAL RY = static_cast<REAL>(std::fabs(transform.sy.value() * ry));
  const REAL left = centre.X - RX;
  const REAL top = centre.Y - RY;
  const REAL width = 2 * RX;
  const REAL height = 2 * RY;

  const bool full = start == end || (start == 0 && end == 360);
  // Counter-clockwise in the finished picture from start to end: the sweep
  // is end - start brought into (0, 360].
  const int rawSweep = (static_cast<int>(end) - static_cast<int>(start)) % 360;
  const REAL sweep = static_cast<REAL>(rawSweep <= 0 ? rawSweep + 360 : rawSweep);
  const REAL startAngle = start;

  if (collecting) {
    GpPath* path = compoundPath.get();
    if (full) {
      collected(GdipAddPathEllipse(path, left, top, width, height));
    } else if (flags & kEllipsePie) {
      collected(GdipAddPathPie(path, left, top, width, height, startAngle, sweep));
    } else {
      // A chord, and an open arc too: the figure close turns it into a chord.
      collected(GdipAddPathArc(path, left, top, width, height, startAngle, sweep));
    }
    return;
  }
  if (graphics() == nullptr) return;
  if (!full && !(flags & (kEllipsePie | kEllipseChord))) {
    auto pen = makePen(attributes);
    graphics()->check(
        GdipDrawArc(graphics()->get(), pen->get(), left, top, width, height, startAngle, sweep));
    return;
  }
  FigurePath path;
  if (full) {
    path.check(GdipAddPathEllipse(path.get(), left, top, width, height));
  } else if (flags & kEllipsePie) {
    path.check(GdipAddPathPie(path.get(), left, top, width, height, startAngle, sweep));
  } else {
    path.check(GdipAddPathArc(path.get(), left, top, width, height, startAngle, sweep));
    path.check(GdipClosePathFigure(path.get()));
  }
  fillAndOutline(path.get());
}

void WPG1::handleTransformationMatrix() {
  const std::uint16_t flags = stream->readWord();
  transform = FixedTransform{};
  // Only the announced fields are read, so a short record at the end of a
  // file does not read past it.
  if (flags & kMatrixPadded) stream->readWord();
  if (flags & (kMatrixPadded | kMatrixScale)) transform.readScale(*stream);
  if (flags & (kMatrixPadded | kMatrixSkew)) transform.readSkew(*stream);
  if (flags & kMatrixOffset) transform.readTranslation(*stream);
}

void WPG1::handleCompoundPolygon() {
  const std::uint32_t p = stream->tell();
  const std::uint32_t extent = stream->readDword();
  compoundEnd = p + extent - 8;
  linePending = fillPending = renditionPending = true;
  savedAttributes = attributes;
  collecting = true;
  compoundPath.check(GdipResetPath(compoundPath.get()));
}

void WPG1::finishCompound() {
  collecting = false;
  if (graphics() == nullptr) return;
  fillThenOutline(*graphics(), compoundPath.get(),
                  makeBrush(savedAttributes, compoundPath.get()).get(),
                  makePen(savedAttributes).get());
}

}  // namespace glib
