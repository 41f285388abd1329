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
// how many ancillary chunks it keeps (text, suggested palettes, unknown
// chunks), and the largest one chunk may take once decompressed. Real
// files carry a handful of chunks of a few kilobytes; an embedded
// picture's colour profile, the largest thing a writer puts there, stays
// under a megabyte.
inline constexpr unsigned kMaxPngCachedChunks = 128;
inline constexpr std::size_t kMaxPngChunkBytes = std::size_t{4} << 20;

std::optional<PixelBlock> decodePng(std::span<const std::uint8_t> data,
                                    const PixelLimits& limits = {});

}  // namespace host
