// SPDX-License-Identifier: MIT
// Premultiplied 32-bit ARGB pixels (native-endian words, as cairo holds
// them) as the bytes of a PNG file: RGB when every pixel is opaque, else
// RGBA, each deflated at once by libdeflate.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace platform::graphics::svg {

// width x height pixels, rows stride bytes apart; empty when out of memory.
std::string pngBytes(const unsigned char* pixels, std::ptrdiff_t stride, int width, int height);

}  // namespace platform::graphics::svg
