// SPDX-License-Identifier: MIT
// What playing a picture back will cost the rasteriser, estimated before
// playback starts, so that a small file that would keep cairo busy for
// minutes is refused at once instead of half drawn.
//
// The estimate tallies what cairo is asked to do (WorkTally), each tally
// clipped to the raster, and weighs the tallies by coefficients fitted to
// measured playback time (bench/render_cost.cpp, whose fit is written down
// below). The unit is the time cairo takes to fill one pixel of a plain
// shape; kSecondsPerUnit turns it into time. The estimate runs in time
// linear in the recorded points.
#pragma once

#include <cstdint>

#include "platform/graphics/api/flat.h"

namespace platform::graphics {

// What one playback asks of the rasteriser, in device pixels and counts.
struct WorkTally {
  double operations = 0;        // recorded operations drawn
  double fillArea = 0;          // fills' bounds, text ink and clears inside the raster
  double fillEdgeRows = 0;      // rows crossed by fill edges beyond a convex outline's two
  double crossings = 0;         // pairs of edges crossing within one rasterised shape
  double strokeArea = 0;        // pixels under the pen, at most the raster per piece
  double strokeEdgeRows = 0;    // rows crossed by the two sides of every stroked element
  double strokeElements = 0;    // stroked lines and curves (each a join)
  double dashes = 0;            // dashes along dashed strokes
  double gradientArea = 0;      // pixels of path gradient fills
  double gradientPointRows = 0; // boundary points times rows of path gradient fills
  double glyphs = 0;            // glyphs of text
  double glyphArea = 0;         // em squares of those glyphs, in pixels
  double bitmapSource = 0;      // source pixels of drawn bitmaps
  double bitmapArea = 0;        // pixels covered by drawn bitmaps
};

// The weight of each tally, in units (the first pixel of a fill is 1).
struct WorkCoefficients {
  double operation, fillArea, fillEdgeRow, crossing, strokeArea, strokeEdgeRow, strokeElement,
      dash, gradientArea, gradientPointRow, glyph, glyphArea, bitmapSource, bitmapArea;
};

// Fitted by `bench_render_cost fit` on one core (RelWithDebInfo, x86-64,
// cairo 1.16): 14 weights over the crafted pictures and the real ones of
// the collection's sample drawing for 30 ms or more at their own size and
// 2400 px wide, minimising the squared log of estimated over measured.
// A unit is 0.62 ns.
//   before the fit (one weight per kind): est/meas 0.0003 to 1104, spread
//   about 3.6 million times; 52 of 166 real drawings outside 3x.
//   after: see the bench's closing lines, quoted in render_budget.cpp.
inline constexpr double kSecondsPerUnit = 0.62e-9;
inline constexpr WorkCoefficients kWorkCoefficients{
    .operation = 2000,
    .fillArea = 1,
    .fillEdgeRow = 20,
    .crossing = 30,
    .strokeArea = 4,
    .strokeEdgeRow = 20,
    .strokeElement = 200,
    .dash = 100,
    .gradientArea = 20,
    .gradientPointRow = 60,
    .glyph = 20000,
    .glyphArea = 1,
    .bitmapSource = 1,
    .bitmapArea = 2,
};
inline constexpr std::uint64_t kWorkPerOperation = static_cast<std::uint64_t>(kWorkCoefficients.operation);

// What playing image scaled into a width x height raster (playImage into
// {0, 0, width, height}) asks of the rasteriser.
WorkTally tallyPlaybackWork(GpImage* image, int width, int height);

// The tallies weighed by coefficients, in units.
double weighWork(const WorkTally& tally, const WorkCoefficients& coefficients = kWorkCoefficients);

// The estimated work of drawing image scaled into a width x height raster,
// in units; saturates at UINT64_MAX.
std::uint64_t estimatePlaybackWork(GpImage* image, int width, int height);

}  // namespace platform::graphics
