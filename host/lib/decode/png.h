// SPDX-License-Identifier: MIT
// PNG through libpng: every colour type and depth, interlaced or not, with
// transparency kept as alpha. A damaged or cut-short file is refused and
// never ends the process.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "host/lib/decode/pixel_block.h"

namespace host {

// libpng's own bounds on what a file may make it hold beside the pixels:
// how many ancillary chunks it keeps, the largest one chunk may take, and
// all it may allocate at once. Only the palette and its transparency are
// read (every other ancillary chunk is skipped unread), and libpng's own
// buffers are a few rows of at most 65536 pixels of 16-bit RGBA.
inline constexpr unsigned kMaxPngCachedChunks = 128;
inline constexpr std::size_t kMaxPngChunkBytes = std::size_t{1} << 20;
inline constexpr std::size_t kMaxPngLibraryBytes = std::size_t{16} << 20;

std::optional<PixelBlock> decodePng(std::span<const std::uint8_t> data,
                                    const PixelLimits& limits = {});

}  // namespace host
