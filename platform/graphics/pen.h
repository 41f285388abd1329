// The pen handle and what a recorded stroke keeps of it.
#pragma once

#include <vector>

#include "platform/graphics/flat.h"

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

// The dash pattern of a pen in pen widths; empty for a solid line.
std::vector<double> penDashPattern(const PenData& pen);

// The one cap a stroke is drawn with at both ends and every dash: dashed
// lines take the dash cap, solid ones the start cap; a triangle is drawn
// flat.
LineCap strokeCap(const PenData& pen);

// How far a stroke can reach beyond its path, in world units.
double penHalfExtent(const PenData& pen);

}  // namespace platform::graphics

struct GpPen {
  platform::graphics::PenData data;
};
