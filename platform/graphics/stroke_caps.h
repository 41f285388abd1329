// SPDX-License-Identifier: MIT
// The caps of a stroke's open figures as shapes to fill, for the ends cairo
// cannot cap itself (a start cap unlike the end cap, triangles): playback
// and the SVG writer draw the line with flat ends and fill these over it.
#pragma once

#include <cairo.h>

#include "platform/graphics/path.h"
#include "platform/graphics/pen.h"

namespace platform::graphics {

// Adds the caps of every open figure of path, for a line of the given
// width, to cr's current path in user space. Fill them with the winding
// rule.
void appendFigureCaps(cairo_t* cr, PathView path, const PenData& pen, double width);

}  // namespace platform::graphics
