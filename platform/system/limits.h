// SPDX-License-Identifier: MIT
// Limits of the platform's system calls.
#pragma once

namespace platform::system {

// The highest screen resolution a host may set, in dots per inch: every host
// gets this cap, whatever its own options allow (pixwright's stop at 9600).
// Filters size pictures at the screen's resolution and clamp what overflows
// their size fields; beyond 2^20 a one-inch picture would be wider than the
// largest raster side.
inline constexpr int kMaxScreenDpi = 1 << 20;

}  // namespace platform::system
