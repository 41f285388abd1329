// SPDX-License-Identifier: MIT
// The limits a render runs within. Each is a size or an amount a person can
// judge and raise; a render beyond one fails at once (or, for time and
// cancellation, between two drawing operations) with a message naming it,
// and writes nothing.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/graphics/limits.h"

namespace host {

// The largest output by default: 50 million pixels (200 MB of 32-bit
// pixels). A full page at 300 dpi is 8.4 to 10.7 million (letter, A4,
// legal), at 600 dpi 33.7 to 35 million, so both pass; a damaged size field
// asking for the platform's 2^28 pixels takes a second to refuse instead of
// minutes and gigabytes to draw.
inline constexpr std::int64_t kDefaultMaxOutputPixels = 50'000'000;
static_assert(kDefaultMaxOutputPixels <= platform::graphics::kMaxPixels);

// The largest estimated rasterising work by default (units of
// platform/graphics/render_budget.h, about a pixel visited each): the
// pictures we keep for checking need at most 3 * 10^7 at their own size
// and 3 * 10^8 at 300 dpi, and a billion takes about 3 to 15 seconds on one
// core, depending on how much of it is strokes.
inline constexpr std::uint64_t kDefaultMaxWork = 1'000'000'000;
// Thumbnails and the desktop loaders are drawn while someone waits for a
// folder to show: a tenth of that.
inline constexpr std::uint64_t kThumbnailMaxWork = kDefaultMaxWork / 10;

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
