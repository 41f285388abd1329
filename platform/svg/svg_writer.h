// SPDX-License-Identifier: MIT
// The SVG output: the recorded operations of a picture written as elements a
// designer can edit. Fills and strokes become paths in output pixels, pens
// stroke attributes, hatch brushes patterns defined once per style and
// colours, gradients SVG gradients (path gradients a fan of linear ones),
// bitmaps one PNG image each at their own pixel size, text <text> elements
// (or glyph outlines on request) and embedded pictures groups. It reads the
// same operations playback draws and places everything where playback does,
// so an SVG renderer shows what the raster output shows.
#pragma once

#include "platform/graphics/api/flat.h"
#include "platform/svg/xml_writer.h"

namespace platform::graphics {

struct SvgOptions {
  ARGB background = 0;       // painted under the picture unless transparent
  bool textAsPaths = false;  // glyph outlines in place of <text>
  // Where the picture goes, in CSS pixels; empty fills the document.
  GpRectF placement{};
};

// Writes image (a recorded metafile or a bitmap) as one SVG document of
// width x height CSS pixels, the picture scaled from its bounds to fill it
// (or options.placement).
// False when an argument is unusable or the sink refuses the output.
bool writeSvg(GpImage* image, int width, int height, const SvgOptions& options,
              const XmlSink& sink);

}  // namespace platform::graphics
