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

std::optional<PixelBlock> decodePng(std::span<const std::uint8_t> data,
                                    const PixelLimits& limits = {});

}  // namespace host
