// SPDX-License-Identifier: MIT
// Brushes and pens as cairo sources and stroke settings, for playback.
#pragma once

#include <cairo.h>

#include "platform/graphics/brush.h"
#include "platform/graphics/pen.h"

namespace platform::graphics {

// Sets brush as cr's source. cr's matrix must be the world-to-device matrix
// of the operation: gradients follow world space, hatches device space.
void setBrushSource(cairo_t* cr, const BrushData& brush);

// Sets the line width, dashes, caps and join of pen; the width is widened to
// one device pixel under cr's current matrix when it would be thinner.
void setPenStroke(cairo_t* cr, const PenData& pen);

void setSourceArgb(cairo_t* cr, ARGB color);

}  // namespace platform::graphics
