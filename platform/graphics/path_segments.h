// SPDX-License-Identifier: MIT
// A recorded path, or a rectangle, mapped through a transform and replayed
// segment by segment into a writer's path builder (moveTo, lineTo, curveTo,
// close).
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "platform/graphics/affine.h"
#include "platform/graphics/path.h"

namespace platform::graphics {

// A figure that does not open with a start point opens at its first point,
// as cairo opens a line with no current point.
template <typename Segments>
void walkPath(PathView path, const Affine& m, Segments& out) {
  const std::size_t n = std::min(path.points.size(), path.types.size());
  double x, y, x2, y2, x3, y3;
  bool open = false;
  for (std::size_t i = 0; i < n; ++i) {
    const std::uint8_t type = path.types[i] & kPointTypeMask;
    std::uint8_t last = path.types[i];
    m.apply(path.points[i].X, path.points[i].Y, x, y);
    if (type == kPointStart || !open) {
      out.moveTo(x, y);
      open = true;
    } else if (type == kPointBezier && i + 2 < n) {
      m.apply(path.points[i + 1].X, path.points[i + 1].Y, x2, y2);
      m.apply(path.points[i + 2].X, path.points[i + 2].Y, x3, y3);
      out.curveTo(x, y, x2, y2, x3, y3);
      i += 2;
      last = path.types[i];
    } else {
      out.lineTo(x, y);
    }
    if (last & kPointCloseFigure) out.close();
  }
}

// The closed polygon of rect's corners mapped through m.
template <typename Segments>
void walkRect(const GpRectF& r, const Affine& m, Segments& out) {
  const double xs[4] = {r.X, double(r.X) + r.Width, double(r.X) + r.Width, r.X};
  const double ys[4] = {r.Y, r.Y, double(r.Y) + r.Height, double(r.Y) + r.Height};
  for (int i = 0; i < 4; ++i) {
    double x, y;
    m.apply(xs[i], ys[i], x, y);
    if (i == 0)
      out.moveTo(x, y);
    else
      out.lineTo(x, y);
  }
  out.close();
}

}  // namespace platform::graphics
