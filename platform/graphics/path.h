// SPDX-License-Identifier: MIT
// The path handle: figures as points with the documented point types, and
// the geometry helpers that drawing and bounds share.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/graphics/affine.h"

namespace platform::graphics {

enum PathPointType : std::uint8_t {
  kPointStart = 0,
  kPointLine = 1,
  kPointBezier = 3,
  kPointTypeMask = 0x07,
  kPointCloseFigure = 0x80,
};

// What a path holds, copied by value into recorded operations.
struct PathData {
  std::vector<GpPointF> points;
  std::vector<std::uint8_t> types;
  FillMode fillMode = FillModeAlternate;
  bool startNewFigure = true;  // the next added segment opens a figure

  void clear() {
    points.clear();
    types.clear();
    startNewFigure = true;
  }
};

// Adds the point that begins a segment: a new figure's start, or nothing when
// the figure already ends there, or a connecting line from its last point.
void pathBeginSegment(PathData& path, GpPointF first);
void pathCloseFigure(PathData& path);

// Visits the path as figures of lines, with Béziers flattened to within
// `tolerance` (device units through `transform`).
struct FlatFigure {
  std::vector<GpPointF> points;  // transformed
  bool closed = false;
};
std::vector<FlatFigure> flattenPath(const PathData& path, const Affine& transform,
                                    double tolerance = 0.25);

// Widens [lo, hi] by the extrema of one coordinate of a cubic Bézier: the
// roots in (0, 1) of its derivative, a quadratic.
void cubicExtent(double p0, double p1, double p2, double p3, double& lo, double& hi);

// Exact bounding box of the transformed path (curves by their extrema);
// false when it is empty.
bool pathBounds(const PathData& path, const Affine& transform, double& x0, double& y0,
                double& x1, double& y1);

// Appends the Bézier arc of an ellipse (box x, y, w, h) from startAngle over
// sweepAngle degrees, angles measured as true angles on the ellipse.
void appendArcBeziers(PathData& path, double x, double y, double w, double h, double startAngle,
                      double sweepAngle);

}  // namespace platform::graphics

struct GpPath {
  platform::graphics::PathData data;
};
