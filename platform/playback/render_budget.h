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
  double operations = 0;         // recorded operations drawn
  double fillArea = 0;           // solid fills' bounds, text ink and clears inside the raster
  double patternArea = 0;        // the same of hatched and linear gradient fills
  double fillEdges = 0;          // fill edges (curves flattened) beyond a simple shape's eight
  double fillEdgeRows = 0;       // rows crossed by fill edges beyond a convex outline's two
  double crossings = 0;          // pairs of edges crossing within one filled shape
  double strokeCrossings = 0;    // pairs of elements crossing within one stroked piece
  double strokeArea = 0;         // pixels under the pen, at most the raster per piece;
                                 // a group's bounds for caps drawn as shapes
  double strokeEdgeRows = 0;     // rows crossed by the outline: sides, joins and ends
  double strokeElements = 0;     // stroked segments, curves flattened (each a join)
  double dashes = 0;             // dashes along dashed strokes
  double gradientArea = 0;       // pixels of path gradient fills
  double gradientPointRows = 0;  // boundary points times rows of path gradient fills
  double glyphs = 0;             // glyphs of text
  double glyphArea = 0;          // em squares of those glyphs, in pixels
  double bitmapSource = 0;       // source pixels the filter reads for bitmaps drawn smaller
  double bitmapArea = 0;         // pixels covered by drawn bitmaps
};

// The weight of each tally, in units (the first pixel of a fill is 1).
struct WorkCoefficients {
  double operation, fillArea, patternArea, fillEdge, fillEdgeRow, crossing, strokeCrossing,
      strokeArea, strokeEdgeRow, strokeElement, dash, gradientArea, gradientPointRow, glyph,
      glyphArea, bitmapSource, bitmapArea;
};

// Fitted by `bench_render_cost fit` (measure, then refit) on one core of a
// shared x86-64 machine, RelWithDebInfo, cairo 1.16: 16 weights over 1199
// measured lines of 2 ms or more (one kind of operation at a time at 96 to
// 2400 px, the crafted pictures, and the collection's sample and corpus at
// their own size and 2400 px wide), minimising the sum of
// log(estimated / measured)^2; a pixel of solid fill is the unit, 0.8 ns.
// est/meas over the lines of 30 ms or more:
//   before (one weight a kind, strokes unclipped, no pieces): real pictures
//   0.04 to 1104 (spread 27,000x), 52 of 166 outside 3x; crafted 0.0003 to
//   74 (spread 23,000x), 16 of 17 outside.
//   after: real pictures 0.46 to 2.61 (spread 5.7x), none of 135 outside;
//   crafted 0.58 to 2.82 once bitmaps count their filter's taps; by kind of
//   operation 0.14 to 3.6, 8 of 88 outside (strokes of a few pictures).
inline constexpr double kSecondsPerUnit = 0.8e-9;
inline constexpr WorkCoefficients kWorkCoefficients{
    .operation = 923,
    .fillArea = 1,
    .patternArea = 2.34,
    .fillEdge = 206,
    .fillEdgeRow = 88.7,
    .crossing = 4.72,
    .strokeCrossing = 0,
    .strokeArea = 0,
    .strokeEdgeRow = 195,
    .strokeElement = 625,
    .dash = 2554,
    .gradientArea = 18.3,
    .gradientPointRow = 27.2,
    .glyph = 0,
    .glyphArea = 0.56,
    .bitmapSource = 5.6,
    .bitmapArea = 1.82,
};
inline constexpr std::uint64_t kWorkPerOperation =
    static_cast<std::uint64_t>(kWorkCoefficients.operation);

// What playing image scaled into a width x height raster (playImage into
// {0, 0, width, height}) asks of the rasteriser.
WorkTally tallyPlaybackWork(GpImage* image, int width, int height);

// The tallies weighed by coefficients, in units.
double weighWork(const WorkTally& tally, const WorkCoefficients& coefficients = kWorkCoefficients);

// The estimated work of drawing image scaled into a width x height raster,
// in units; saturates at UINT64_MAX.
std::uint64_t estimatePlaybackWork(GpImage* image, int width, int height);

}  // namespace platform::graphics
