// SPDX-License-Identifier: MIT
// Windows and OS/2 bitmaps. Accepted: the OS/2 1.x header (12 bytes), the
// Windows header of 40 bytes and its later forms of 52, 56, 108 and 124
// bytes, and the OS/2 2.x header (64 bytes) when it is not compressed with
// that system's own codes; 1, 4 and 8 bits per pixel through a palette, 16,
// 24 and 32 bits directly or through colour masks; 4- and 8-bit run-length
// coding; rows stored bottom-up or top-down. Refused: embedded JPEG or PNG
// data, OS/2 Huffman and 24-bit run-length coding, and data cut short.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "host/lib/decode/pixel_block.h"

namespace host {

std::optional<PixelBlock> decodeBmp(std::span<const std::uint8_t> data,
                                    const PixelLimits& limits = {});

}  // namespace host
