// SPDX-License-Identifier: MIT
// Flips a block of packed pixels in place, horizontally, vertically or both,
// optionally reporting its progress to the host's function.
#pragma once

#include <cstdint>

#include "filter/gen/progress.h"

namespace glib {

// Bytes of one row of the block: rows padded to 4 bytes, or packed to the
// byte. A width of 0 or less gives 0.
std::uint32_t mirrorStride(std::uint32_t bitsPerPixel, bool rowsPadded, std::int32_t width);

// Rows between two progress reports of a width x height flip; 0 for none
// (no progress function, or fewer than 90 000 pixels).
std::uint32_t mirrorReportStep(std::int32_t width, std::int32_t height, bool haveProgress);

// Flips pixels (1, 4, 8, 24 or 32 bits; 1- and 4-bit pixels packed from the
// most significant bit). True when every requested flip ran to its end;
// false when no flip was asked for, pixels is null, a temporary row could not
// be had or progress answered false (a cancelled call may leave the block
// partly flipped). Other depths are left alone with the result true.
// Progress reports carry total = height and the message "mirror", or
// message followed by "; mirror".
bool mirror(std::uint8_t* pixels, std::uint32_t bitsPerPixel, bool rowsPadded, std::int32_t width,
            std::int32_t height, bool flipVertical, bool flipHorizontal, ProgressCallback progress,
            std::uintptr_t userValue, const char* message);

}  // namespace glib
