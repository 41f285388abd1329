// SPDX-License-Identifier: MIT
// The 53 hatch patterns as 8 x 8 device-pixel cells.
#pragma once

#include <cstdint>

#include "platform/graphics/api/flat.h"

namespace platform::graphics {

// True where the cell of style shows the foreground; x and y are taken
// modulo 8 (device pixels, so the pattern lines up with the device origin).
bool hatchForeground(HatchStyle style, int x, int y);

// Row y (0-7) of the cell, leftmost pixel in the top bit.
std::uint8_t hatchRow(HatchStyle style, int y);

}  // namespace platform::graphics
