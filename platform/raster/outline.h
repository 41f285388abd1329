// SPDX-License-Identifier: MIT
// Recorded paths as the edges of the sparse rasteriser: fills flattened in
// device space, strokes turned into outlines (joins, caps, dashes) in world
// space under the transform, as cairo strokes them, then mapped.
#pragma once

#include <cstddef>
#include <functional>

#include "platform/graphics/affine.h"
#include "platform/graphics/path.h"
#include "platform/graphics/pen.h"
#include "platform/raster/coverage.h"

namespace platform::raster {

// Curves are flattened to within this many device pixels, cairo's default
// tolerance.
inline constexpr double kTolerance = 0.1;

// Adds every figure of path under t (world to device), each closed.
void addFill(Coverage& out, graphics::PathView path, const graphics::Affine& t);

// Asked between pieces of a long stroke: false stops it.
using KeepGoing = std::function<bool()>;

// Adds the outline of path stroked with pen under t; the width and dashes
// are those every output strokes with (graphics::strokeMetrics). keepGoing,
// when given, is asked after every `every` elements; false when it answered
// false, having added part of the outline.
bool addStroke(Coverage& out, graphics::PathView path, const graphics::PenData& pen,
               const graphics::Affine& t, const KeepGoing& keepGoing = {}, std::size_t every = 256);

}  // namespace platform::raster
