// SPDX-License-Identifier: MIT
// X bitmaps: the C source form of X11 (bytes) and X10 (16-bit words). Set
// bits are the foreground, drawn black; clear bits are white.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "host/lib/decode/pixel_block.h"

namespace host {

std::optional<PixelBlock> decodeXbm(std::span<const std::uint8_t> data,
                                    const PixelLimits& limits = {});

}  // namespace host
