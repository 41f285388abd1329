// SPDX-License-Identifier: MIT
// A path gradient as the fan of triangles that draws it: one from the centre
// to each edge of the flattened boundary, the centre colour at the centre and
// the surround colours on the boundary, interpolated between (affine in the
// position within each triangle). Raster playback rasterises the fan itself,
// vector surfaces take it as a cairo mesh, and outputs that cannot draw
// meshes build their own shading from the same triangles.
#pragma once

#include <vector>

#include "platform/graphics/brush.h"

namespace platform::graphics {

struct FanTriangle {
  GpPointF a, b;  // boundary edge, world units; the third corner is the centre
  ARGB colorA, colorB;
};

// The triangles in drawing order (later ones cover earlier ones where they
// overlap). tolerance is the flattening tolerance in world units. Each
// boundary point takes the surround colour of its nearest path point, each
// path point its own entry (the last entry repeats); time is linear in the
// flattened points.
std::vector<FanTriangle> pathGradientFan(const BrushData& brush, double tolerance);

// True, with that colour, when the centre and every surround colour are one
// colour: the gradient is then a solid fill.
bool pathGradientIsSolid(const BrushData& brush, ARGB& color);

}  // namespace platform::graphics
