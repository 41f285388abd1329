// SPDX-License-Identifier: MIT
// The filter's limits on what a file can make it do, in one place. Each is
// far beyond what real pictures need and keeps a few bytes of a damaged or
// hostile file from costing unbounded memory or time.
#pragma once

#include <cstdint>

#include "platform/graphics/limits.h"

namespace glib {

// The bitmaps of one picture may together hold 2^26 pixels (8192 x 8192,
// 256 MiB of 32-bit pixels). A few bytes of a file can ask for a bitmap of
// 65535 x 65535, and each pixel costs its block, the recording's copy and
// the copy made for playing it back: the full platform limit (2^28) would
// come to 3 GiB and seconds per load for a file of a few hundred bytes. This
// bound keeps that under 1 GiB and a second, and is still far beyond the
// bitmaps such files hold.
inline constexpr std::int64_t kPicturePixelBudget = std::int64_t{1} << 26;
static_assert(kPicturePixelBudget <= platform::graphics::kMaxPixels);

// A point list whose count reaches past its record reads the bytes after
// it as points, as damaged files have always been read. Once the lists of
// a picture (embedded pictures included) have taken this many points from
// beyond their records, a list ends with its record's data: otherwise each
// record of a few bytes could read thousands of points, and a file of n
// bytes would draw in the order of n^2 points.
inline constexpr std::uint32_t kMaxPointsPastRecords = 65535;

// Descriptors of embedded pictures waiting for their object image; later
// ones are dropped. Real files queue one or two, and every object image
// shifts the queue, so a file that queued thousands would cost time for
// nothing.
inline constexpr std::uint32_t kMaxQueuedObjects = 1024;

// Embedded pictures larger than this are not decoded.
inline constexpr std::uint32_t kMaxEmbeddedPictureBytes = 64u << 20;

// Version-2 pictures embedded in one another, deepest first, are loaded up
// to this depth; deeper ones draw nothing.
inline constexpr std::uint32_t kMaxEmbeddedDepth = 8;

// The largest offset a seek can be asked for.
inline constexpr std::uint64_t kMaxSeekTarget = 0x7FFFFFFF;

}  // namespace glib
