// SPDX-License-Identifier: MIT
#include "host/lib/render_limits.h"

#include <chrono>
#include <cstdio>

namespace host {
namespace {

std::string size(std::int64_t width, std::int64_t height) {
  return std::to_string(width) + " x " + std::to_string(height) + " pixels";
}

}  // namespace

RenderStop checkOutputSize(std::int64_t width, std::int64_t height, bool raster,
                           const RenderLimits& limits, std::string& message) {
  if (width > limits.maxPixels || height > limits.maxPixels || width * height > limits.maxPixels) {
    message = "the picture would be " + size(width, height) + ", more than the output limit of " +
              std::to_string(limits.maxPixels) + " pixels";
    return RenderStop::Pixels;
  }
  if (raster &&
      (width > platform::graphics::kMaxCairoSide || height > platform::graphics::kMaxCairoSide)) {
    message = "the picture would be " + size(width, height) + ", and a raster can have at most " +
              std::to_string(platform::graphics::kMaxCairoSide) + " pixels a side";
    return RenderStop::Side;
  }
  return RenderStop::None;
}

RenderStop checkWork(std::uint64_t work, const RenderLimits& limits, std::string& message) {
  if (limits.maxWork == 0 || work <= limits.maxWork) return RenderStop::None;
  message = "drawing the picture would take about " + std::to_string(work) +
            " units of work, more than the limit of " + std::to_string(limits.maxWork);
  return RenderStop::Work;
}

std::string describeStop(RenderStop stop, const RenderLimits& limits) {
  if (stop == RenderStop::Time) {
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%g", limits.timeoutSeconds);
    return std::string("drawing the picture took longer than the time limit of ") + seconds +
           " seconds";
  }
  return "was cancelled";
}

std::function<bool()> playbackStop(const RenderLimits& limits, RenderStop* reason) {
  using Clock = std::chrono::steady_clock;
  const bool timed = limits.timeoutSeconds > 0 && limits.timeoutSeconds < kLongestDeadlineSeconds;
  const Clock::time_point deadline =
      timed ? Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                 std::chrono::duration<double>(limits.timeoutSeconds))
            : Clock::time_point::max();
  if (!timed && !limits.cancelled) return {};
  return [timed, deadline, cancelled = limits.cancelled, reason] {
    if (cancelled && cancelled()) {
      *reason = RenderStop::Cancelled;
      return true;
    }
    if (timed && Clock::now() >= deadline) {
      *reason = RenderStop::Time;
      return true;
    }
    return false;
  };
}

}  // namespace host
