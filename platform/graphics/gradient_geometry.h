// SPDX-License-Identifier: MIT
// Where a linear gradient brush lays its colours, described once for every
// output: playback hands it to cairo, the SVG writer writes it out, so PNG,
// PDF and SVG turn and stretch each gradient alike.
#pragma once

#include "platform/graphics/affine.h"
#include "platform/graphics/brush.h"

namespace platform::graphics {

// The gradient line runs from (x0, y0), where the brush's first colour
// lies, to (x1, y1), where its second does, in gradient space; colours are
// constant across the line. toUser maps gradient space onto the brush's
// user space (the world units of the figure it fills).
struct LinearGradientGeometry {
  double x0 = 0, y0 = 0, x1 = 1, y1 = 0;
  Affine toUser;
};

// The geometry of a linear gradient brush: a mode, or a scalable angle, is
// laid out over the unit square stretched onto the brush rectangle, so it
// runs corner to corner of any shape; a plain angle is taken in the
// rectangle itself, its ends at the corners furthest back and ahead.
LinearGradientGeometry linearGradientGeometry(const BrushDetails& d);

}  // namespace platform::graphics
