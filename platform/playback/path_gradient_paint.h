// SPDX-License-Identifier: MIT
// A path gradient's fan as a cairo source. Image surfaces get the fan
// rasterised here, in time linear in its triangles and the pixels they
// cover; cairo's mesh pattern, which other surfaces keep as vectors, costs
// every patch a pass over its whole extent on an image surface.
#pragma once

#include <cairo.h>

#include "platform/graphics/path_gradient_fan.h"

namespace platform::graphics {

// Sets the fan of brush as cr's source for filling cr's current path: cr's
// matrix maps the fan's coordinates to the device. On an image surface the fan is
// rasterised over the part of the path's extents inside the clip, pixel
// centres sampled, uncovered pixels transparent; the fill's own
// antialiasing shapes the edge.
void setPathGradientSource(cairo_t* cr, const BrushData& brush,
                           const std::vector<FanTriangle>& fan);

// The fan as a cairo mesh pattern, one patch per triangle, its fourth
// corner repeating the centre.
cairo_pattern_t* pathGradientMesh(const BrushData& brush, const std::vector<FanTriangle>& fan);

}  // namespace platform::graphics
