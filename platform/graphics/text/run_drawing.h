// SPDX-License-Identifier: MIT
// Drawing a laid-out run through cairo, for playback and the SVG writer.
#pragma once

#include <cairo.h>

#include "platform/graphics/text/text_run.h"

namespace platform::graphics::text {

// Adds the run's glyph outlines and bars to cr's current path, in cr's user
// space (the caller sets the world transform first). Sets no font or source
// on cr and never puts it in an error state. Fill with
// CAIRO_FILL_RULE_WINDING: glyph contours may overlap.
void appendRunPath(cairo_t* cr, const Run& run);

// Shows the run on cr as text in cr's user space with cr's source: glyphs
// of the run's faces at its em size with the characters they stand for, and
// its bars filled. Vector surfaces keep it as text with the fonts embedded;
// the shapes are those appendRunPath gives.
void showRunText(cairo_t* cr, const Run& run);

}  // namespace platform::graphics::text
