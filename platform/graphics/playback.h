// Playing a picture (a recorded metafile or a bitmap) onto any cairo surface:
// an image surface rasterises it antialiased; SVG and PDF surfaces keep
// vectors as vectors. Playback has no error path: what cannot be drawn is
// skipped.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <vector>

#include "platform/graphics/flat.h"

namespace platform::graphics {

// Draws image scaled from its bounds into dest (user space of cr).
void playImage(cairo_t* cr, GpImage* image, const GpRectF& dest);

// Renders image into a width x height raster over an opaque or transparent
// background (straight ARGB 0xAARRGGBB): one pixel per element, rows top
// first. Empty when the size is not allowed (see limits.h) or image is null.
std::vector<std::uint32_t> renderToArgb(GpImage* image, int width, int height,
                                        std::uint32_t background);

}  // namespace platform::graphics
