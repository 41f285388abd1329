// SPDX-License-Identifier: MIT
// The limits a render runs within. Each is a size or an amount a person can
// judge and raise; a render beyond one fails at once (or, for time and
// cancellation, between two drawing operations) with a message naming it,
// and writes nothing.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "host/limits.h"

namespace host {

struct RenderLimits {
  std::int64_t maxPixels = kDefaultMaxOutputPixels;  // output width x height
  std::uint64_t maxWork = kDefaultMaxWork;           // 0: no limit
  double timeoutSeconds = 0;                         // drawing time; 0: none
  // Asked between drawing operations; true stops the render.
  std::function<bool()> cancelled;
};

// Which limit stopped a render.
enum class RenderStop { None, Pixels, Side, Work, Time, Cancelled };

// Checks a width x height output against the pixel limit and, for a raster
// (drawn by cairo into an image), cairo's side limit. None, or the limit
// passed with message saying so.
RenderStop checkOutputSize(std::int64_t width, std::int64_t height, bool raster,
                           const RenderLimits& limits, std::string& message);

// Checks estimated rasterising work against the work limit.
RenderStop checkWork(std::uint64_t work, const RenderLimits& limits, std::string& message);

// What a stop during drawing (Time or Cancelled) is told as.
std::string describeStop(RenderStop stop, const RenderLimits& limits);

// A playback stop for limits: the deadline from now and the cancellation
// test. Sets *reason to the one that stopped it.
std::function<bool()> playbackStop(const RenderLimits& limits, RenderStop* reason);

}  // namespace host
