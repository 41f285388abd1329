// SPDX-License-Identifier: MIT
// The path handle: figures as points with the documented point types, and
// the geometry helpers that drawing and bounds share.
#pragma once

#include <cstdint>
#include <span>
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

// A path's points and types, read-only: what drawing, bounds and output take,
// from a path handle's data or from a recorded path alike.
struct PathView {
  std::span<const GpPointF> points;
  std::span<const std::uint8_t> types;
  FillMode fillMode = FillModeAlternate;

  PathView() = default;
  PathView(const PathData& d) : points(d.points), types(d.types), fillMode(d.fillMode) {}
  PathView(std::span<const GpPointF> p, std::span<const std::uint8_t> t, FillMode mode)
      : points(p), types(t), fillMode(mode) {}
};

// A recorded path: immutable, its points and types in one block, shared by
// every operation that draws it (a figure's fill and its outline), so a
// picture of many small figures holds each path once and in one allocation.
class SharedPath {
 public:
  SharedPath() = default;
  // Copies the points, types and fill mode; throws std::bad_alloc.
  explicit SharedPath(const PathData& data);
  SharedPath(const SharedPath& other) noexcept;
  SharedPath(SharedPath&& other) noexcept : block_(other.block_) { other.block_ = nullptr; }
  SharedPath& operator=(SharedPath other) noexcept {
    std::swap(block_, other.block_);
    return *this;
  }
  ~SharedPath();

  PathView view() const;
  operator PathView() const { return view(); }
  // Whether data holds exactly this path, bit for bit (so that reusing it
  // changes no output, not even the sign of a zero).
  bool holds(const PathData& data) const;
  // Whether both are the one recorded path.
  bool sameAs(const SharedPath& other) const { return block_ != nullptr && block_ == other.block_; }

 private:
  struct Block;
  Block* block_ = nullptr;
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
std::vector<FlatFigure> flattenPath(PathView path, const Affine& transform,
                                    double tolerance = 0.25);

// Widens [lo, hi] by the extrema of one coordinate of a cubic Bézier: the
// roots in (0, 1) of its derivative, a quadratic.
void cubicExtent(double p0, double p1, double p2, double p3, double& lo, double& hi);

// Exact bounding box of the transformed path (curves by their extrema);
// false when it is empty.
bool pathBounds(PathView path, const Affine& transform, double& x0, double& y0, double& x1,
                double& y1);

// Appends the Bézier arc of an ellipse (box x, y, w, h) from startAngle over
// sweepAngle degrees, angles measured as true angles on the ellipse.
void appendArcBeziers(PathData& path, double x, double y, double w, double h, double startAngle,
                      double sweepAngle);

}  // namespace platform::graphics

struct GpPath {
  platform::graphics::PathData data;
};
