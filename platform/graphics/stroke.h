// SPDX-License-Identifier: MIT
// Stroke geometry shared by the recording's bounds, playback and the SVG
// writer: how far a stroke reaches, and the caps of its open figures as
// shapes to fill for the ends cairo cannot cap itself (a start cap unlike
// the end cap, triangles), which outputs draw over a flat-ended line.
#pragma once

#include <vector>

#include "platform/graphics/affine.h"
#include "platform/graphics/path.h"
#include "platform/graphics/pen.h"

namespace platform::graphics {

// The width and dash lengths (world units) a pen strokes with where world
// units become scale device pixels: never thinner than one pixel, never
// wider than any surface, and dashes whose period is finer than two pixels
// drawn solid (empty). Every output strokes with these.
struct StrokeMetrics {
  double width = 1;
  std::vector<double> dashes;
};
StrokeMetrics strokeMetrics(const PenData& pen, double scale);

// True when a solid pen's two ends differ or end in triangles: the line is
// then stroked with flat ends and each figure's caps drawn as shapes.
bool penNeedsOwnCaps(const PenData& pen);

// Where appendFigureCaps puts the cap shapes, in the path's coordinates.
class CapOutline {
 public:
  virtual void moveTo(double x, double y) = 0;
  virtual void lineTo(double x, double y) = 0;
  virtual void close() = 0;
  // A whole circle as a closed figure of its own.
  virtual void circle(double cx, double cy, double r) = 0;

 protected:
  ~CapOutline() = default;
};

// Adds the caps of every open figure of path, for a line of the given
// width. Fill them with the winding rule.
void appendFigureCaps(CapOutline& out, PathView path, const PenData& pen, double width);

// The extent of the path stroked with pen through t, in device units (the
// units t maps to); false when it has no points.
bool strokeBounds(PathView path, const PenData& pen, const Affine& t, double& x0, double& y0,
                  double& x1, double& y1);

}  // namespace platform::graphics
