// SPDX-License-Identifier: MIT
// Paths built through a scratch cairo context for writers that draw no
// pixels: cap shapes and glyph outlines come out as finely curved as
// playback makes them, because cairo builds them under the same transform.
#pragma once

#include <cairo.h>

#include <memory>

#include "platform/graphics/affine.h"
#include "platform/graphics/path.h"
#include "platform/graphics/pen.h"

namespace platform::graphics {

namespace text {
struct Run;
}

struct CairoPathFree {
  void operator()(cairo_path_t* path) const { cairo_path_destroy(path); }
};
// A path cairo gave back (cairo_copy_path); null when it could not.
using CairoPath = std::unique_ptr<cairo_path_t, CairoPathFree>;

// The cap shapes of path's open figures stroked by pen at width (world
// units), built under toDevice; in output pixels when inPixels, else in
// world units.
CairoPath figureCapsPath(PathView path, const PenData& pen, double width, const Affine& toDevice,
                         bool inPixels);

// The glyph outlines of run, in output pixels.
CairoPath runOutlinePath(const text::Run& run, const Affine& toDevice);

}  // namespace platform::graphics
