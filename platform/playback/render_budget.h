// SPDX-License-Identifier: MIT
// What playing a picture back will cost the rasteriser, estimated before
// playback starts, so that a small file that would keep cairo busy for
// minutes is refused at once instead of half drawn.
//
// The unit is roughly one pixel visited: a stroke costs the device rows
// each of its segments spans times the pen's device width (times
// kStrokeWeight), a fill the area of its bounds inside the output (times
// the boundary points for a path gradient), text its glyphs times their em
// square, a bitmap its source pixels and the area it covers; every
// operation costs kWorkPerOperation besides. The estimate runs in time
// linear in the recorded points.
#pragma once

#include <cstdint>

#include "platform/graphics/api/flat.h"

namespace platform::graphics {

inline constexpr std::uint64_t kWorkPerOperation = 64;
// cairo's stroker visits a pixel of a wide, self-crossing polyline about
// sixteen times as slowly as its filler one of a fill (measured: 4.5 units
// a microsecond for strokes of random points against 100 to 1900 for the
// fills and text of real pictures).
inline constexpr double kStrokeWeight = 16;
inline constexpr double kSecondsPerUnit = 1e-9;

// The estimated work of drawing image scaled into a width x height raster
// (playImage into {0, 0, width, height}); saturates at UINT64_MAX.
std::uint64_t estimatePlaybackWork(GpImage* image, int width, int height);

}  // namespace platform::graphics
