// SPDX-License-Identifier: MIT
// JPEG through libjpeg-turbo: baseline and progressive, grey, YCbCr, RGB,
// CMYK and YCCK. A damaged file is refused, never ends the process; a file
// whose data stops early decodes with its missing rows grey, as viewers
// show it.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "host/lib/decode/pixel_block.h"

namespace host {

std::optional<PixelBlock> decodeJpeg(std::span<const std::uint8_t> data,
                                     const PixelLimits& limits = {});

}  // namespace host
