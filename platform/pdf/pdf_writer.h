// SPDX-License-Identifier: MIT
// The PDF output: the recorded operations of a picture written as one page
// of PDF, width x height points for width x height output pixels. Fills and
// strokes become paths in output pixels, pens stroke parameters, hatch
// brushes tiling patterns of one 8 x 8 image each whose pixel is an output
// pixel, linear gradients axial shadings, path gradients one patch mesh of
// the fan playback draws, bitmaps image objects at their own pixel size
// (their alpha a soft mask), text the glyph outlines playback fills with the
// characters beneath them as invisible text, so the words can be found and
// copied. It places everything where playback does, so a PDF renderer
// shows what the raster output shows.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

#include "platform/graphics/api/flat.h"

namespace platform::graphics {

struct PdfOptions {
  ARGB background = 0;  // painted under the picture unless transparent
  // Where the picture goes, in output pixels; empty fills the page.
  GpRectF placement{};
  // The document's creation date as PDF writes dates (YYYYMMDDHHmmSSZ);
  // empty leaves it out.
  std::string creationDate;
  // Asked before each operation; true stops the writing.
  std::function<bool()> stop;
};

enum class PdfResult { Written, Stopped, Failed };

// Writes image (a recorded metafile or a bitmap) as a PDF document of one
// page, the picture scaled from its bounds to fill it (or
// options.placement). Failed when an argument is unusable or the sink
// refuses the output; Stopped when options.stop ended it (the output is
// then incomplete).
PdfResult writePdf(GpImage* image, int width, int height, const PdfOptions& options,
                   const std::function<bool(const char* data, std::size_t size)>& sink);

}  // namespace platform::graphics
