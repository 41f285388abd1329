// SPDX-License-Identifier: MIT
// Truevision TGA: colour-mapped, true-colour and grey pictures, plain or
// run-length encoded, at 8, 15, 16, 24 and 32 bits per pixel.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "host/lib/decode/pixel_block.h"

namespace host {

std::optional<PixelBlock> decodeTga(std::span<const std::uint8_t> data,
                                    const PixelLimits& limits = {});

}  // namespace host
