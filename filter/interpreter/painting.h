// SPDX-License-Identifier: MIT
// The painting steps both interpreters share: a figure's own path, the
// nudge that keeps a figure's first segment from having no length, and
// filling a path before outlining it.
#pragma once

#include <cstddef>

#include "platform/graphics/objects.h"

namespace glib {

// A path of its own for one figure, in alternate fill mode.
class FigurePath : public platform::graphics::Path {
 public:
  FigurePath();
};

// Equal first points would make a zero-length first segment, which the
// platform drops along with its caps and direction; the first is moved this
// far along x.
inline constexpr REAL kCoincidentNudge = 0.001f;

// Nudges the first of count points off an equal second one.
inline void separateFirstPoints(GpPointF* points, std::size_t count) {
  if (count >= 2 && points[0].X == points[1].X && points[0].Y == points[1].Y)
    points[0].X += kCoincidentNudge;
}

// Fills path with brush, then outlines it with pen. A brush or pen that is
// null or holds no handle is left out.
void fillThenOutline(platform::graphics::Graphics& graphics, GpPath* path,
                     const platform::graphics::Brush* brush, const platform::graphics::Pen* pen);

}  // namespace glib
