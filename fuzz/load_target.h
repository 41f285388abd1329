// SPDX-License-Identifier: MIT
// What the load targets share: running LoadImageData over a memory source
// the way a host does, with the layers released by the fixture.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "filter/boundary/requests.h"
#include "tests/support/wpg_builder.h"

namespace fuzzing {

// A memory source holds at least one byte; an empty one would mean "read
// the file named by the path" instead.
inline bool usableInput(std::size_t size) { return size > 0 && size <= (std::size_t{1} << 24); }

// Loads data as a host would; the fixture keeps any layer appended.
inline glib::ResultCode load(wpgtest::HostFixture& host) {
  return LoadImageData("", host.context());
}

// The side a recorded picture is drawn or written at: large enough to reach
// every rasteriser and writer path, small enough to stay fast.
inline int outputSide(std::int32_t side) { return std::clamp(side, 1, 128); }

}  // namespace fuzzing
