// SPDX-License-Identifier: MIT
// The pen handle and what a recorded stroke keeps of it.
#pragma once

#include <vector>

#include "platform/graphics/api/flat.h"

namespace platform::graphics {

inline constexpr float kMiterLimit = 10.0f;

struct PenData {
  ARGB color = 0xff000000;
  float width = 1;  // world units
  DashStyle dashStyle = DashStyleSolid;
  std::vector<float> dashes;  // custom pattern, in pen widths
  LineCap startCap = LineCapFlat;
  LineCap endCap = LineCapFlat;
  DashCap dashCap = DashCapFlat;
  LineJoin join = LineJoinMiter;
  float miterLimit = kMiterLimit;
};

// Whether two pens are the same bit for bit, so that one may stand for the
// other with no change to any output.
bool samePen(const PenData& a, const PenData& b);

// The dash pattern of a pen in pen widths; empty for a solid line.
std::vector<double> penDashPattern(const PenData& pen);

// The cap at the start or end of an open figure: dashed lines take the dash
// cap at every dash end, solid ones their start and end caps.
LineCap figureCap(const PenData& pen, bool atStart);

// How far a stroke can reach beyond its path, in world units.
double penHalfExtent(const PenData& pen);

}  // namespace platform::graphics

struct GpPen {
  platform::graphics::PenData data;
};
