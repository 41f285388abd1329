// SPDX-License-Identifier: MIT
// ZSoft PCX: 1, 2, 4 and 8 bits per pixel in one or more planes (mono, CGA,
// EGA, 256-colour and 24-bit RGB), run-length encoded or plain.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "host/lib/decode/pixel_block.h"

namespace host {

std::optional<PixelBlock> decodePcx(std::span<const std::uint8_t> data,
                                    const PixelLimits& limits = {});

}  // namespace host
