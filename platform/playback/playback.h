// SPDX-License-Identifier: MIT
// Playing a picture (a recorded metafile or a bitmap) onto any cairo surface:
// an image surface rasterises it antialiased; SVG and PDF surfaces keep
// vectors as vectors. Playback has no error path: what cannot be drawn is
// skipped.
#pragma once

#include <cairo.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/graphics/api/flat.h"

namespace platform::graphics {

// Strokes of more elements (lines and curves) than this are drawn in
// pieces of this many, and the stop is asked between the pieces.
inline constexpr std::size_t kStrokePieceElements = 256;

// Asked between recorded operations (nested pictures included): true stops
// the playback there, leaving what is drawn so far. An empty one never stops.
using PlaybackStop = std::function<bool()>;

// Draws image scaled from its bounds into dest (user space of cr). False
// when stop ended it early.
bool playImage(cairo_t* cr, GpImage* image, const GpRectF& dest, const PlaybackStop& stop = {});

// Renders image into a width x height raster over an opaque or transparent
// background (straight ARGB 0xAARRGGBB): one pixel per element, rows top
// first. Empty when the size is not allowed (see limits.h) or image is null.
std::vector<std::uint32_t> renderToArgb(GpImage* image, int width, int height,
                                        std::uint32_t background);

// How the words of a caller's raster hold their colour: premultiplied by
// alpha (as cairo keeps them) or straight.
enum class Alpha { Premultiplied, Straight };

// Renders image into a caller's width x height raster of 32-bit words
// 0xAARRGGBB, rows stride bytes apart (a multiple of 4, at least width * 4),
// top row first, over background (straight ARGB). False, with pixels
// untouched, when the size is not allowed, stride is unusable or image is
// null; false too when stop ended the playback, with the pixels part drawn.
// The image fills the raster, or dest when given.
bool renderInto(GpImage* image, std::uint32_t* pixels, int width, int height, std::size_t stride,
                std::uint32_t background, Alpha alpha, const GpRectF* dest = nullptr,
                const PlaybackStop& stop = {});

}  // namespace platform::graphics
